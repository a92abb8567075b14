/*
 * Builds a printable form of a raw entry name, byte by byte.
 */
#include "archive/ShownEntryName.h"

#include "system/Hex.h"

std::string ShownEntryName(const std::string& name) {
    std::string shown;
    for (unsigned char c : name) {
        // The backslash is escaped too, so a literal "\x2f" gives "\x5cx2f", distinct from a
        // slash.
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '/') {
            shown += static_cast<char>(c);
        } else {
            shown += "\\x" + HexText(std::string(1, static_cast<char>(c)));
        }
    }
    return shown;
}
