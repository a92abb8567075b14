/*
 * Fills and wipes the one string that holds the typed text.
 */
#include "password/TypedTextCopy.h"

#include <QByteArray>

#include <cstring>

TypedTextCopy::TypedTextCopy(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    text_.assign(utf8.constData(), static_cast<size_t>(utf8.size()));
    explicit_bzero(utf8.data(), static_cast<size_t>(utf8.size()));
}

void TypedTextCopy::Assign(const std::string& text) {
    // The wipe comes first because assign may free the old buffer as it grows.
    Wipe();
    text_.assign(text);
}

void TypedTextCopy::Wipe() {
    explicit_bzero(text_.data(), text_.size());
    text_.clear();
}
