#pragma once
// A copy of the text typed into the password window, for as long as a check
// needs it. It is filled in place and never copied or moved, since a
// moved-from string keeps the bytes of a short text in its own buffer, and
// it is wiped with explicit_bzero when it is emptied or goes, a throw
// included.
#include <QString>

#include <string>

class TypedTextCopy {
public:
    TypedTextCopy() = default;
    explicit TypedTextCopy(const std::string& text) { Assign(text); }
    // The edit's text as UTF-8; the conversion's own buffer is wiped too.
    explicit TypedTextCopy(const QString& text);
    ~TypedTextCopy() { Wipe(); }
    TypedTextCopy(const TypedTextCopy&) = delete;
    TypedTextCopy& operator=(const TypedTextCopy&) = delete;

    void Assign(const std::string& text);
    void Wipe();
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};
