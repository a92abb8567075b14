/*
 * Runs one registry command: the arguments become Options, the operation's upper-case name picks a
 * handler, and exceptions end as an ERROR line with status 1. Each handler checks its switches
 * before it touches the registry and works on a Registry of its own. One key is open on it at a
 * time, so names are gathered and the key closed before the code descends into subkeys or asks the
 * user. Export and import pass through a list of RegFileKey, which keeps the registry work apart
 * from the file's text.
 */
#include "tools/nirra-reg/RegCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "registry/Registry.h"
#include "system/AsciiCase.h"
#include "system/Exceptions.h"
#include "system/Hex.h"
#include "system/LittleEndian.h"
#include "tools/nirra-reg/RegFile.h"

namespace {

// A command that cannot run; its text follows "ERROR: ".
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const char* const kNotFound = "The system was unable to find the specified registry key or value.";
const char* const kDone = "The operation completed successfully.";
// 64 MiB, or 67,108,864 bytes; checked before the import file is read into memory.
constexpr std::uintmax_t kMaxImportBytes = 64u << 20;

// Read in both directions: TypeOf looks up the name given with /t, and TypeName finds the name to
// print for a stored type.
const std::pair<const char*, RegDataType> kTypes[] = {{"REG_SZ", RegDataType::String},
                                                      {"REG_EXPAND_SZ", RegDataType::ExpandString},
                                                      {"REG_BINARY", RegDataType::Binary},
                                                      {"REG_DWORD", RegDataType::Integer}};

// What ParseOptions makes of the command line. It is not yet checked against the operation;
// CheckSyntax does that.
struct Options {
    std::string operation;
    std::vector<std::string> positional;   // the key, and the file of export
    std::set<std::string> given;           // the switches given, upper case, without "/"
    // Unset means that the command concerns the key, or with /va all its values. An empty name is
    // a real one, the default value, so test whether this is set and not whether the text is
    // empty.
    std::optional<std::string> valueName;  // /v NAME, or "" for /ve
    // With neither /t nor /d, add writes an empty string value.
    std::string type = "REG_SZ";
    std::string data;
};

// Only the switches the tool knows count as switches, so a file path that
// begins with "/" stays a path.
Options ParseOptions(const std::vector<std::string>& args) {
    static const std::set<std::string> flags = {"VE", "VA", "S", "F", "Y"};
    static const std::set<std::string> withValue = {"V", "T", "D"};
    Options options;
    options.operation = args.empty() ? "" : AsciiUpperCase(args[0]);
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "-v" and "/V" both become "V". An argument without such a prefix, or of one character,
        // gets the empty name, which is in neither set and so makes it positional.
        std::string name = arg.size() >= 2 && (arg[0] == '/' || arg[0] == '-')
                               ? AsciiUpperCase(arg.substr(1))
                               : "";
        if (!flags.count(name) && !withValue.count(name)) {
            options.positional.push_back(arg);
            continue;
        }
        if (!options.given.insert(name).second)
            throw CommandError("The switch " + arg + " is given twice.");
        if (!withValue.count(name)) continue;
        if (i + 1 >= args.size()) throw CommandError("The switch " + arg + " needs a value.");
        // Taken as it stands even when it looks like a switch: "/d /f" stores the text "/f" and
        // does not set the F switch.
        const std::string& value = args[++i];
        if (name == "V") options.valueName = value;
        if (name == "T") options.type = AsciiUpperCase(value);
        if (name == "D") options.data = value;
    }
    // This may overwrite a name given with /v, but both switches stay in `given`, so CheckSyntax
    // still refuses the pair.
    if (options.given.count("VE")) options.valueName = "";
    return options;
}

// Refuses switches the operation does not take and a wrong number of
// names, and switches that exclude each other.
void CheckSyntax(const Options& options, const std::set<std::string>& allowed, size_t names) {
    for (const std::string& name : options.given) {
        if (!allowed.count(name))
            throw CommandError("Invalid syntax: /" + name + " is not a switch of " +
                               options.operation + ".");
    }
    if (options.positional.size() != names) {
        throw CommandError("Invalid syntax: " + options.operation + " takes " +
                           std::to_string(names) + (names == 1 ? " name." : " names."));
    }
    // `given` is a set, so each count is 0 or 1 and the sum is the number of these switches used.
    int choices = options.given.count("V") + options.given.count("VE") + options.given.count("VA");
    if (choices > 1) throw CommandError("Invalid syntax: /v, /ve and /va exclude each other.");
}

// Turns the key name the user typed into the path Registry takes. Trailing backslashes are cut,
// but a lone one stays because it is the root, which SubkeyPath and Delete recognise by comparing
// with it.
std::string KeyPath(const std::string& keyName) {
    std::optional<std::string> path = RegistryPathOf(keyName);
    if (!path)
        throw CommandError("Invalid key name '" + keyName +
                           "': keys start with HKCU\\ or HKEY_CURRENT_USER\\.");
    while (path->size() > 1 && path->back() == '\\') path->pop_back();
    return *path;
}

// The root already ends in a backslash, so joining it like other paths would double it: "\" and
// "A" give "\A", while "\A" and "B" give "\A\B".
std::string SubkeyPath(const std::string& path, const std::string& name) {
    return path == "\\" ? "\\" + name : path + "\\" + name;
}

std::string ValueLabel(const std::string& name) {
    return name.empty() ? "(Default)" : name;
}

// Asks before a change that loses data; only "y" or "yes" goes on.
void Confirm(const std::string& question, std::istream& in, std::ostream& out) {
    out << question << " (Yes/No)? " << std::flush;
    std::string answer;
    // The end of the input counts as a refusal, so a script without input changes nothing unless
    // it passes /f or /y. The line break then keeps the error message off the question's line.
    bool answered = static_cast<bool>(std::getline(in, answer));
    if (!answered) out << "\n";
    answer = AsciiUpperCase(answer);
    if (!answered || (answer != "Y" && answer != "YES")) {
        throw CommandError("The operation was cancelled; nothing was changed.");
    }
}

}  // namespace

namespace {

// Compares exactly; ParseOptions has already put the type in upper case.
RegDataType TypeOf(const std::string& name) {
    for (const auto& [typeName, type] : kTypes) {
        if (name == typeName) return type;
    }
    throw CommandError("Invalid type '" + name +
                       "': use REG_SZ, REG_EXPAND_SZ, REG_DWORD or REG_BINARY.");
}

std::string TypeName(RegDataType type) {
    for (const auto& [typeName, known] : kTypes) {
        if (type == known) return typeName;
    }
    return "REG_NONE";
}

// Decimal, or hex after "0x", from 0 to 4294967295.
std::string DwordData(const std::string& text) {
    // A bare "0x" is too short to count as hex, so it is tested as decimal and fails at the "x".
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    std::string digits = hex ? text.substr(2) : text;
    auto isDigit = [hex](char c) { return hex ? HexDigitValue(c) >= 0 : c >= '0' && c <= '9'; };
    // The length limit comes before the conversion so that stoull cannot overflow: ten decimal
    // digits reach 9999999999 at most, which fits 64 bits. The range test below then refuses
    // 4294967296 and above. Leading zeros count towards the length, and signs and spaces are no
    // digits.
    bool ok = !digits.empty() && digits.size() <= (hex ? 8u : 10u) &&
              std::all_of(digits.begin(), digits.end(), isDigit);
    uint64_t number = ok ? std::stoull(digits, nullptr, hex ? 16 : 10) : 0;
    if (!ok || number > 0xffffffffu) {
        throw CommandError(
            "Invalid REG_DWORD data '" + text +
            "': give a number from 0 to 4294967295, in decimal or as 0x and hex digits.");
    }
    // Stored as four bytes, lowest first: "258" becomes 02 01 00 00.
    return EncodeLittleEndian(static_cast<uint32_t>(number));
}

std::string BinaryData(const std::string& text) {
    std::optional<std::string> data = BytesFromHex(text);
    if (!data) {
        throw CommandError("Invalid REG_BINARY data '" + text +
                           "': give an even number of hex digits.");
    }
    return *data;
}

// Turns the text of /d into the bytes to store. Both string types keep a closing zero byte, so
// "abc" takes four bytes; ShowData cuts it off again.
std::string EncodeData(RegDataType type, const std::string& text) {
    if (type == RegDataType::Integer) return DwordData(text);
    if (type == RegDataType::Binary) return BinaryData(text);
    return text + '\0';
}

std::string ShowData(const RegValue& value) {
    const std::string& data = value.Data;
    if (value.Type == RegDataType::String || value.Type == RegDataType::ExpandString) {
        // Without a zero byte, find returns npos and the whole data is shown.
        return data.substr(0, data.find('\0'));
    }
    // An integer whose data is not four bytes long cannot be decoded as one, so it falls through
    // to the hex dump.
    if (value.Type == RegDataType::Integer && data.size() == 4) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%x", DecodeLittleEndian(data));
        return text;
    }
    return HexText(data, HexCase::Upper);
}

void PrintValue(const RegValue& value, std::ostream& out) {
    out << "    " << ValueLabel(value.Name) << "    " << TypeName(value.Type) << "    "
        << ShowData(value) << "\n";
}

// Prints the key and its values, then either the names of its direct subkeys or, when recursive,
// each subkey in the same way, depth first.
void QueryKey(Registry& registry, const std::string& path, bool recursive, std::ostream& out) {
    if (!registry.OpenKey(path, false)) throw CommandError(kNotFound);
    out << "\n" << KeyNameOf(path) << "\n";
    for (const std::string& name : registry.GetValueNames())
        PrintValue(*registry.ReadValue(name), out);
    // The names are copied and the key closed first, because the recursive call opens its subkey
    // on this same Registry.
    std::vector<std::string> subkeys = registry.GetKeyNames();
    registry.CloseKey();
    // Sets the list of subkeys apart from the values. In a recursive query each key prints its own
    // blank line instead.
    if (!recursive && !subkeys.empty()) out << "\n";
    for (const std::string& name : subkeys) {
        if (recursive) {
            QueryKey(registry, SubkeyPath(path, name), true, out);
        } else {
            out << KeyNameOf(SubkeyPath(path, name)) << "\n";
        }
    }
}

int Query(const Options& options, std::ostream& out) {
    CheckSyntax(options, {"V", "VE", "S"}, 1);
    std::string path = KeyPath(options.positional[0]);
    Registry registry;
    if (!options.valueName) {
        QueryKey(registry, path, options.given.count("S") > 0, out);
        out << "\n";
        return 0;
    }
    std::optional<RegValue> value;
    // A missing key and a missing value both leave `value` unset and so end in the same message.
    if (registry.OpenKey(path, false)) value = registry.ReadValue(*options.valueName);
    if (!value) throw CommandError(kNotFound);
    out << "\n" << KeyNameOf(path) << "\n";
    PrintValue(*value, out);
    out << "\n";
    return 0;
}

}  // namespace

namespace {

// Without /v or /ve this only makes sure that the key exists, and succeeds without a question when
// it already does.
int Add(const Options& options, std::istream& in, std::ostream& out) {
    CheckSyntax(options, {"V", "VE", "T", "D", "F"}, 1);
    if (!options.valueName && (options.given.count("T") || options.given.count("D"))) {
        throw CommandError("Invalid syntax: /t and /d need /v NAME or /ve.");
    }
    std::string path = KeyPath(options.positional[0]);
    RegDataType type = TypeOf(options.type);
    // Type and data are checked before the registry is opened, so a bad number cannot leave a
    // newly created key behind.
    std::string data = EncodeData(type, options.data);
    Registry registry;
    if (options.valueName && !options.given.count("F")) {
        // Opened without creating, so that answering no to the question leaves no new key.
        bool exists = registry.OpenKey(path, false) && registry.ValueExists(*options.valueName);
        registry.CloseKey();
        if (exists)
            Confirm("Value " + ValueLabel(*options.valueName) + " exists, overwrite", in, out);
    }
    if (!registry.OpenKey(path, true))
        throw CommandError("Cannot create the key " + KeyNameOf(path) + ".");
    if (options.valueName) registry.WriteValue(*options.valueName, type, data);
    registry.CloseKey();
    out << kDone << "\n";
    return 0;
}

// A value that is gone already counts as deleted; a failure to delete
// raises and ends the command with it.
void DeleteValues(Registry& registry, const std::string& path,
                  const std::vector<std::string>& names) {
    if (!registry.OpenKey(path, false)) throw CommandError(kNotFound);
    for (const std::string& name : names) registry.DeleteValue(name);
    registry.CloseKey();
}

// Deletes one value, all values or the key itself. The first opening only proves that the key
// exists and gathers names; it is closed before the question, and DeleteValues opens the key again
// after the answer.
int Delete(const Options& options, std::istream& in, std::ostream& out) {
    CheckSyntax(options, {"V", "VE", "VA", "F"}, 1);
    std::string path = KeyPath(options.positional[0]);
    bool ask = !options.given.count("F");
    Registry registry;
    if (!registry.OpenKey(path, false)) throw CommandError(kNotFound);
    if (options.valueName) {
        bool exists = registry.ValueExists(*options.valueName);
        registry.CloseKey();
        if (!exists) throw CommandError(kNotFound);
        if (ask) Confirm("Delete the registry value " + ValueLabel(*options.valueName), in, out);
        DeleteValues(registry, path, {*options.valueName});
    } else if (options.given.count("VA")) {
        // The list is taken before the question, so a value added while the user decides is not
        // deleted.
        std::vector<std::string> names = registry.GetValueNames();
        registry.CloseKey();
        if (ask) Confirm("Delete all values under the registry key " + KeyNameOf(path), in, out);
        DeleteValues(registry, path, names);
    } else {
        registry.CloseKey();
        // The root has no name of its own to remove, and /f does not lift this refusal.
        if (path == "\\") throw CommandError("HKEY_CURRENT_USER itself cannot be deleted.");
        if (ask) Confirm("Permanently delete the registry key " + KeyNameOf(path), in, out);
        registry.DeleteKey(path);
    }
    out << kDone << "\n";
    return 0;
}

// The key and everything below it, parents before their children.
void CollectKeys(Registry& registry, const std::string& path, std::vector<RegFileKey>& keys) {
    if (!registry.OpenKey(path, false)) throw CommandError(kNotFound);
    RegFileKey key;
    key.Path = path;
    for (const std::string& name : registry.GetValueNames()) {
        RegValue value = *registry.ReadValue(name);
        key.Values.push_back({value.Name, false, value.Type, value.Data});
    }
    // Added before the recursion, which puts each parent ahead of its children, so an import meets
    // the keys in that order.
    keys.push_back(std::move(key));
    std::vector<std::string> subkeys = registry.GetKeyNames();
    registry.CloseKey();
    for (const std::string& name : subkeys) CollectKeys(registry, SubkeyPath(path, name), keys);
}

int Export(const Options& options, std::istream& in, std::ostream& out) {
    CheckSyntax(options, {"Y"}, 2);
    std::string path = KeyPath(options.positional[0]);
    const std::string& file = options.positional[1];
    Registry registry;
    std::vector<RegFileKey> keys;
    // Everything is read and formatted before the file is touched, so a missing key leaves an
    // existing file as it was.
    CollectKeys(registry, path, keys);
    std::string text = FormatRegFile(keys);
    if (!options.given.count("Y") && std::filesystem::exists(file)) {
        Confirm("File " + file + " already exists, overwrite", in, out);
    }
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << text;
    // Closing writes out what is still buffered, so the test comes after it. It also catches a
    // file that could not be opened, since the stream keeps its failed state.
    stream.close();
    if (!stream) throw CommandError("Cannot write the file '" + file + "'.");
    out << kDone << "\n";
    return 0;
}

std::string ReadImportFile(const std::string& file) {
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) throw CommandError("Cannot read the file '" + file + "': " + error.message() + ".");
    if (size > kMaxImportBytes)
        throw CommandError("The file '" + file + "' is too large for a registry file.");
    std::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    // Tests `stream`, which a failed opening marks. An empty file marks only `text` as failed, so
    // it comes back as empty text for the parser to judge.
    if (!stream) throw CommandError("Cannot read the file '" + file + "'.");
    return text.str();
}

// Applies one key of the file. A key marked for removal is deleted and its values are not looked
// at; another is created when missing, and its values are written or deleted in the order listed.
void ImportKey(Registry& registry, const RegFileKey& key) {
    if (key.Remove) {
        registry.DeleteKey(key.Path);
        return;
    }
    if (!registry.OpenKey(key.Path, true))
        throw CommandError("Cannot create the key " + KeyNameOf(key.Path) + ".");
    for (const RegFileValue& value : key.Values) {
        if (value.Remove) {
            registry.DeleteValue(value.Name);
        } else {
            registry.WriteValue(value.Name, value.Type, value.Data);
        }
    }
    registry.CloseKey();
}

// The whole file is read first, so a file with a fault changes nothing,
// and written in one transaction, so a store that fails halfway keeps
// what it held.
int Import(const Options& options, std::ostream& out) {
    CheckSyntax(options, {}, 1);
    const std::string& file = options.positional[0];
    std::vector<RegFileKey> keys;
    try {
        keys = ParseRegFile(ReadImportFile(file));
    } catch (const ERegistryException& e) {
        throw CommandError("The file '" + file +
                           "' is not a registry file that can be imported: " + e.what() + ".");
    }
    Registry registry;
    registry.InOneTransaction([&] {
        // Keys are applied in file order, so a file can remove a key and then build it anew
        // further down.
        for (const RegFileKey& key : keys) ImportKey(registry, key);
    });
    out << kDone << "\n";
    return 0;
}

const char* const kUsage = "Usage:\n"
                           "  nirra-reg query  KEY [/v NAME | /ve] [/s]\n"
                           "  nirra-reg add    KEY [/v NAME | /ve] [/t "
                           "REG_SZ|REG_EXPAND_SZ|REG_DWORD|REG_BINARY] [/d DATA] [/f]\n"
                           "  nirra-reg delete KEY [/v NAME | /ve | /va] [/f]\n"
                           "  nirra-reg export KEY FILE [/y]\n"
                           "  nirra-reg import FILE\n"
                           "KEY is HKCU\\... or HKEY_CURRENT_USER\\...\n";

}  // namespace

// Returns 0 when the operation succeeds and 1 otherwise, including when only the usage is shown.
// Parsing happens inside the try block so that a bad switch is reported like a failed operation.
int RunRegCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err) {
    try {
        Options options = ParseOptions(args);
        if (options.operation == "QUERY") return Query(options, out);
        if (options.operation == "ADD") return Add(options, in, out);
        if (options.operation == "DELETE") return Delete(options, in, out);
        if (options.operation == "EXPORT") return Export(options, in, out);
        if (options.operation == "IMPORT") return Import(options, out);
        // No arguments or "/?" bring up the usage alone; another unknown word gets the error line
        // first. Both go to `err`, which keeps `out` free for results.
        err << (options.operation.empty() || options.operation == "/?"
                    ? ""
                    : "ERROR: Invalid operation.\n")
            << kUsage;
    } catch (const std::exception& e) {
        err << "ERROR: " << e.what() << "\n";
    }
    return 1;
}
