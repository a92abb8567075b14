#include "tools/nirra-reg/RegFile.h"

#include <cstdio>

#include "system/AsciiCase.h"
#include "system/Exceptions.h"
#include "system/Hex.h"
#include "system/LittleEndian.h"

namespace {

const char* const kHeader = "REGEDIT4";
const char* const kRootName = "HKEY_CURRENT_USER";
const char* const kBadKeyPath =
    "the key has an empty or too long name in its path, or more names than the registry allows";
constexpr size_t kWrapColumn = 76;  // where regedit breaks long hex lines

// "\r" counts as blank, so files with Windows line ends read like those with "\n" alone. A text of
// blanks gives an empty string.
std::string Trim(const std::string& text) {
    size_t start = text.find_first_not_of(" \t\r");
    size_t end = text.find_last_not_of(" \t\r");
    return start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
}

bool HasControlCharacter(const std::string& text) {
    // The unsigned type matters: as signed char, bytes from 0x80 up would be negative, pass for
    // control characters and make names with UTF-8 letters fail.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) return true;
    }
    return false;
}

// Reads a file one logical line at a time: a hex list whose line ends in
// ",\" goes on in the next line.
class LineReader {
public:
    explicit LineReader(const std::string& text) : text_(text) {}
    bool Next(std::string& line) {
        if (pos_ >= text_.size()) return false;
        number_ = next_;
        line = Physical();
        while (line.size() >= 2 && line.compare(line.size() - 2, 2, ",\\") == 0 &&
               pos_ < text_.size()) {
            line.pop_back();
            line += Physical();
        }
        return true;
    }
    int Number() const { return number_; }

private:
    std::string Physical() {
        size_t end = text_.find('\n', pos_);
        std::string part = Trim(text_.substr(pos_, end == std::string::npos ? end : end - pos_));
        pos_ = end == std::string::npos ? text_.size() : end + 1;
        ++next_;
        return part;
    }

    const std::string& text_;
    size_t pos_ = 0;
    int number_ = 1;
    int next_ = 1;
};

}  // namespace

// The root name is matched without regard to case and must end the text or be followed by a
// backslash: "hkcu\Soft" gives "\Soft", "HKCU" gives "\", and "HKCUX\Soft" gives nothing. Trailing
// backslashes are left in place.
std::optional<std::string> RegistryPathOf(const std::string& keyName) {
    for (const std::string root : {"HKEY_CURRENT_USER", "HKCU"}) {
        if (StartsWithNoCase(keyName, root)) {
            std::string rest = keyName.substr(root.size());
            if (rest.empty()) return std::string("\\");
            if (rest[0] == '\\') return rest;
        }
    }
    return std::nullopt;
}

// Writes the long root name, whichever form was read: "\Soft" becomes HKEY_CURRENT_USER\Soft. The
// root path "\" gets no trailing backslash.
std::string KeyNameOf(const std::string& registryPath) {
    return registryPath == "\\" ? kRootName : kRootName + registryPath;
}

namespace {

// Reads a whole file into its key blocks, or throws at the first line it
// cannot read.
class Parser {
public:
    explicit Parser(const std::string& text) : lines_(text) {}

    std::vector<RegFileKey> Run() {
        std::string line;
        bool header = lines_.Next(line);
        // A UTF-8 byte order mark would otherwise make the comparison with the header fail.
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        if (!header || line != kHeader) Error("the file does not start with REGEDIT4");
        while (lines_.Next(line)) {
            if (line.empty() || line[0] == ';') continue;
            if (line[0] == '[') {
                KeyLine(line);
            } else {
                ValueLine(line);
            }
        }
        // A member is not moved by a plain return, so this avoids copying all blocks. It leaves
        // the parser empty, so Run is good for one call.
        return std::move(keys_);
    }

private:
    [[noreturn]] void Error(const std::string& why) {
        throw ERegistryException("line " + std::to_string(lines_.Number()) + ": " + why);
    }

    void KeyLine(const std::string& line) {
        // A lone "[" fails here, so the line has at least two characters and size() - 2 below
        // cannot wrap around. Only the last "]" closes the line; a key name may contain others.
        if (line.back() != ']') Error("a key line must end with ']'");
        RegFileKey key;
        std::string name = line.substr(1, line.size() - 2);
        key.Remove = !name.empty() && name[0] == '-';
        std::optional<std::string> path = RegistryPathOf(key.Remove ? name.substr(1) : name);
        if (!path) Error("the key is not under HKEY_CURRENT_USER");
        // The path starts with a backslash, which is dropped for the split. Checking here reports
        // a bad path with its line, before an import has changed anything.
        if (!Registry::SplitKeyPath(path->substr(1))) Error(kBadKeyPath);
        key.Path = *path;
        keys_.push_back(std::move(key));
    }

    void ValueLine(const std::string& line) {
        if (keys_.empty() || keys_.back().Remove) Error("a value must follow the line of its key");
        size_t pos = 0;
        std::string name;
        if (line[0] == '@') {
            pos = 1;
        } else if (line[0] == '"') {
            name = QuotedText(line, pos);
        } else {
            Error("a value line must start with a quoted name or @");
        }
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos || line[pos] != '=')
            Error("'=' is missing after the value name");
        RegFileValue value = Data(Trim(line.substr(pos + 1)));
        value.Name = std::move(name);
        keys_.back().Values.push_back(std::move(value));
    }

    // The text between the quote at `pos` and its closing quote, with a
    // doubled backslash and an escaped quote read as one character; `pos`
    // ends after the closing quote.
    std::string QuotedText(const std::string& line, size_t& pos) {
        std::string text;
        for (size_t i = pos + 1; i < line.size(); ++i) {
            if (line[i] == '"') {
                pos = i + 1;
                return text;
            }
            // Steps over the backslash so that the next character is added as it is: "C:\\x" in
            // the file gives C:\x, and \" does not end the text.
            if (line[i] == '\\') {
                if (i + 1 >= line.size() || (line[i + 1] != '\\' && line[i + 1] != '"')) {
                    Error("a text may only escape \\ and \"");
                }
                ++i;
            }
            text += line[i];
        }
        Error("a text has no closing quote");
    }

    RegFileValue Data(const std::string& text) {
        RegFileValue value;
        if (text == "-") {
            value.Remove = true;
        } else if (!text.empty() && text[0] == '"') {
            size_t pos = 0;
            // The file leaves out the closing zero byte of a string, so it is added here;
            // IsPlainText and Quote take it off again when writing.
            value.Data = QuotedText(text, pos) + '\0';
            if (pos != text.size()) Error("unexpected text after the closing quote");
        } else if (text.rfind("dword:", 0) == 0) {
            value.Type = RegDataType::Integer;
            value.Data = Dword(text.substr(6));
        } else if (text.rfind("hex", 0) == 0) {
            HexData(text.substr(3), value);
        } else {
            Error("the data must be a quoted text, dword:, hex: or hex(n):");
        }
        return value;
    }

    std::string Dword(const std::string& digits) {
        // Eight hex digits fill exactly 32 bits, so the sum below cannot overflow. "1f" gives 1 *
        // 16 + 15 = 31, stored as the bytes 1f 00 00 00.
        if (digits.empty() || digits.size() > 8) Error("dword: needs 1 to 8 hex digits");
        uint32_t number = 0;
        for (char c : digits) {
            if (HexDigitValue(c) < 0) Error("dword: needs 1 to 8 hex digits");
            number = number * 16 + static_cast<uint32_t>(HexDigitValue(c));
        }
        return EncodeLittleEndian(number);
    }

    // "hex:..." is binary; "hex(n):..." gives the type by its number.
    void HexData(const std::string& text, RegFileValue& value) {
        value.Type = RegDataType::Binary;
        size_t colon = text.find(':');
        if (colon == std::string::npos) Error("hex data needs a ':'");
        std::string type = text.substr(0, colon);
        if (!type.empty()) {
            if (type.size() != 3 || type[0] != '(' || type[2] != ')' ||
                HexDigitValue(type[1]) < static_cast<int>(RegDataType::String) ||
                HexDigitValue(type[1]) > static_cast<int>(RegDataType::Integer)) {
                Error("only the types hex(1) to hex(4) can be imported");
            }
            value.Type = static_cast<RegDataType>(HexDigitValue(type[1]));
        }
        value.Data = HexList(text.substr(colon + 1));
    }

    std::string HexList(const std::string& list) {
        std::string bytes;
        if (Trim(list).empty()) return bytes;
        for (size_t start = 0;;) {
            size_t comma = list.find(',', start);
            std::string item =
                Trim(list.substr(start, comma == std::string::npos ? comma : comma - start));
            std::optional<std::string> byte = BytesFromHex(item);
            if (item.size() != 2 || !byte)
                Error("hex data must be two-digit hex bytes separated by commas");
            bytes += *byte;
            if (comma == std::string::npos) return bytes;
            start = comma + 1;
        }
    }

    LineReader lines_;
    std::vector<RegFileKey> keys_;
};

// The reverse of QuotedText: a\b is written as "a\\b".
std::string Quote(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// A text that the quoted form holds exactly: one closing zero byte and no
// control characters.
bool IsPlainText(const std::string& data) {
    // The first zero byte must also be the last byte. Data without one, or with more, fails the
    // test and is written as hex, which keeps each byte.
    return !data.empty() && data.back() == '\0' && data.find('\0') == data.size() - 1 &&
           !HasControlCharacter(data.substr(0, data.size() - 1));
}

// "hex(n):" and the bytes, broken after a comma where the line gets long.
std::string HexLine(std::string line, const std::string& prefix, const std::string& data) {
    line += prefix;
    size_t column = line.size();
    for (size_t i = 0; i < data.size(); ++i) {
        std::string item = HexText(std::string_view(data).substr(i, 1));
        if (i + 1 < data.size()) item += ',';
        // The first byte stays on the opening line, because LineReader joins lines only after a
        // comma. "@=hex:" takes 6 columns and 23 bytes with commas bring it to 75; the next would
        // reach 78, so it goes to a new line, where the indent counts as 2.
        if (i > 0 && column + item.size() > kWrapColumn) {
            line += "\\\n  ";
            column = 2;
        }
        line += item;
        column += item.size();
    }
    return line;
}

// The quoted form carries no type, so only REG_SZ may use it; an expandable string is written as
// hex(n) even when its text is plain. An integer that is not four bytes long also takes hex(n), as
// dword: could not hold it.
std::string ValueLine(const RegFileValue& value) {
    std::string head = (value.Name.empty() ? "@" : Quote(value.Name)) + "=";
    if (value.Remove) return head + "-";
    const std::string& data = value.Data;
    if (value.Type == RegDataType::String && IsPlainText(data)) {
        return head + Quote(data.substr(0, data.size() - 1));
    }
    if (value.Type == RegDataType::Integer && data.size() == 4) {
        char text[16];
        std::snprintf(text, sizeof text, "dword:%08x", DecodeLittleEndian(data));
        return head + text;
    }
    if (value.Type == RegDataType::Binary) return HexLine(head, "hex:", data);
    return HexLine(head, "hex(" + std::to_string(static_cast<unsigned>(value.Type)) + "):", data);
}

}  // namespace

std::vector<RegFileKey> ParseRegFile(const std::string& text) {
    return Parser(text).Run();
}

std::string FormatRegFile(const std::vector<RegFileKey>& keys) {
    std::string text = std::string(kHeader) + "\n";
    for (const RegFileKey& key : keys) {
        if (HasControlCharacter(key.Path)) {
            throw ERegistryException(
                "a key name under " + KeyNameOf(key.Path.substr(0, key.Path.rfind('\\'))) +
                " holds a control character, which a REGEDIT4 file cannot hold");
        }
        text += "\n[" + std::string(key.Remove ? "-" : "") + KeyNameOf(key.Path) + "]\n";
        for (const RegFileValue& value : key.Values) {
            if (HasControlCharacter(value.Name)) {
                throw ERegistryException(
                    "a value name in " + KeyNameOf(key.Path) +
                    " holds a control character, which a REGEDIT4 file cannot hold");
            }
            text += ValueLine(value) + "\n";
        }
    }
    return text + "\n";
}
