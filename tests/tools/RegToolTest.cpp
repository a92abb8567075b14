/*
 * Runs the registry tool in process through RunRegCommand, with string streams in place of the
 * console, and checks its exit code, its messages and what is left in the store. Run keeps the
 * output of the latest call in out_ and err_, so a test reads them before it calls Run again. The
 * store is inspected past the tool, through Registry: Dump turns the whole tree into text, and
 * comparing dumps from before and after a command shows whether it changed anything. Two tests
 * make the database itself refuse statements, to see that a failure is reported and that a
 * half-done import is undone.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "registry/Registry.h"
#include "tests/common/FailingDeletes.h"
#include "tests/common/PrivateHome.h"
#include "tools/nirra-reg/RegCommand.h"

namespace {

// A private registry per test, and the tool run as from a shell.
class RegToolTest : public ::testing::Test {
protected:
    // `answer` is what the tool reads as its standard input. With the default empty text a
    // question meets the end of input at once, so a command that unexpectedly asks is refused
    // instead of hanging the test.
    int Run(std::vector<std::string> args, const std::string& answer = "") {
        std::istringstream in(answer);
        std::ostringstream out, err;
        // The streams are new for each call, so out_ and err_ hold the text of this command alone
        // and a search in them cannot match an earlier one.
        int code = RunRegCommand(args, in, out, err);
        out_ = out.str();
        err_ = err.str();
        return code;
    }

    // Every key and value of the registry, one line each.
    std::string Dump(const std::string& path = "\\") {
        Registry registry;
        // A key that cannot be opened adds nothing, not even its heading, so a missing key and an
        // existing key without values look different in the dump.
        if (!registry.OpenKey(path, false)) return "";
        std::string text = "[" + path + "]\n";
        for (const std::string& name : registry.GetValueNames()) {
            // The name was just listed from the open key, so a value is expected here and the
            // result is dereferenced without a check.
            RegValue value = *registry.ReadValue(name);
            // The type is written as its number and the data as raw bytes. A REG_DWORD of 5 named
            // v gives "v 4 " followed by the bytes 05 00 00 00, and a text shows its closing zero
            // byte too.
            text += name + " " + std::to_string(static_cast<int>(value.Type)) + " " + value.Data +
                    "\n";
        }
        // The subkey names are taken while the key is open; the key is then closed before the
        // recursion, where each level opens a Registry of its own.
        std::vector<std::string> subkeys = registry.GetKeyNames();
        registry.CloseKey();
        // The root's path is itself a backslash, so joining it like the others would double the
        // separator. From "\" the child K becomes "\K", and from there L becomes "\K\L".
        for (const std::string& name : subkeys)
            text += Dump(path == "\\" ? "\\" + name : path + "\\" + name);
        return text;
    }

    // Constructed with the fixture, before a test's body opens any registry, and destroyed only
    // after the body has ended.
    PrivateHome home_{"regtool", {{"XDG_CONFIG_HOME"}}};
    std::string out_, err_;
};

// Each value goes in under the short root name and is queried under the long one, with key and
// value name in other letter case. The round trip thus also checks that both roots mean the same
// key and that case does not matter.
TEST_F(RegToolTest, AddQueryDeleteRoundTripPerType) {
    const struct {
        const char* type;
        // `shown` is the text QUERY prints and `stored` the bytes in the registry. They differ by
        // type: texts are stored with a closing zero, so the 11 characters of %HOME%/pics take 12
        // bytes, and a number is stored with its lowest byte first, so 1 is 01 00 00 00. Data with
        // zero bytes needs the explicit length, since a plain literal would end at the first one.
        std::string input, shown, stored;
    } cases[] = {
        {.type = "REG_SZ",
         .input = "C:\\Pictures \"band\"",
         .shown = "C:\\Pictures \"band\"",
         .stored = std::string("C:\\Pictures \"band\"\0", 19)},
        {.type = "REG_EXPAND_SZ",
         .input = "%HOME%/pics",
         .shown = "%HOME%/pics",
         .stored = std::string("%HOME%/pics\0", 12)},
        {.type = "REG_DWORD", .input = "1", .shown = "0x1", .stored = std::string("\1\0\0\0", 4)},
        {.type = "REG_DWORD",
         .input = "0xFFFFFFFF",
         .shown = "0xffffffff",
         .stored = "\xff\xff\xff\xff"},
        {.type = "REG_DWORD",
         .input = "4294967295",
         .shown = "0xffffffff",
         .stored = "\xff\xff\xff\xff"},
        {.type = "REG_BINARY",
         .input = "00ff1A",
         .shown = "00FF1A",
         .stored = std::string("\0\xff\x1a", 3)},
        {.type = "REG_BINARY", .input = "", .shown = "", .stored = ""},
    };
    const std::string key = "HKCU\\Control Panel\\Desktop";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.input);
        ASSERT_EQ(Run({"add", key, "/v", "Value", "/t", c.type, "/d", c.input, "/f"}), 0) << err_;
        ASSERT_EQ(Run({"query", "HKEY_CURRENT_USER\\control panel\\desktop", "/v", "value"}), 0)
            << err_;
        // The line is matched up to its line break, so extra characters after the data fail the
        // test: 0x1 would not match a printed 0x10.
        EXPECT_NE(out_.find("    Value    " + std::string(c.type) + "    " + c.shown + "\n"),
                  std::string::npos)
            << out_;
        Registry registry;
        ASSERT_TRUE(registry.OpenKey("\\Control Panel\\Desktop", false));
        // Reads the bytes past the tool, so that an error made the same way in both writing and
        // printing cannot hide.
        EXPECT_EQ(registry.ReadValue("Value")->Data, c.stored);
        registry.CloseKey();
        ASSERT_EQ(Run({"delete", key, "/v", "Value", "/f"}), 0) << err_;
        // Exit code 1 shows that the value is really gone, which also keeps the next case from
        // finding the data of this one.
        EXPECT_EQ(Run({"query", key, "/v", "Value"}), 1);
    }
    // The command of the README, and the default value.
    ASSERT_EQ(Run({"add", key, "/v", "ScreenSaveUsePassword", "/t", "REG_DWORD", "/d", "1", "/f"}),
              0);
    // No /t is given, so this also checks that the type defaults to a text.
    ASSERT_EQ(Run({"add", key, "/ve", "/d", "default"}), 0);
    Registry registry;
    ASSERT_TRUE(registry.OpenKey("\\Control Panel\\Desktop", false));
    EXPECT_EQ(registry.ReadInteger("ScreenSaveUsePassword"), 1);
    // The default value is the one with the empty name.
    EXPECT_EQ(registry.ReadString(""), "default");
}

// Builds a tree of awkward names and data, exports it, deletes it and imports it again. The dump
// must be the same afterwards, byte for byte.
TEST_F(RegToolTest, ExportThenImportReproducesTheKey) {
    const std::string base = "HKCU\\Software\\Tavrin Software";
    std::string longBinary;
    // 200 hex digits, which make a value of 100 bytes.
    for (int i = 0; i < 200; ++i) longBinary += "0123456789abcdef"[i % 16];
    // Chosen for what a line of the file has to carry: quotes and backslashes in a text, a value
    // name holding the characters =, " and ], data of no bytes, a name that is a digit, UTF-8
    // text, and a key with no values at all.
    const std::vector<std::vector<std::string>> adds = {
        {"add", base + "\\Nirra Screen Saver", "/v", "Music", "/t", "REG_DWORD", "/d", "2"},
        {"add", base + "\\Nirra Screen Saver", "/v", "Password", "/d", "a \"quoted\" \\ text"},
        {"add", base + "\\Nirra Screen Saver", "/ve", "/d", "default"},
        {"add", base + "\\Nirra Screen Saver", "/v", "Line=\"]", "/t", "REG_EXPAND_SZ", "/d",
         "%HOME%"},
        {"add", base + "\\Nirra Screen Saver", "/v", "Long", "/t", "REG_BINARY", "/d", longBinary},
        {"add", base + "\\Nirra Screen Saver", "/v", "Empty", "/t", "REG_BINARY"},
        {"add", base + "\\Nirra Screen Saver\\Custom Pictures", "/v", "0", "/d",
         "/home/fan/caf\xC3\xA9.jpg"},
        {"add", base + "\\Empty key"},
    };
    for (const auto& args : adds) ASSERT_EQ(Run(args), 0) << err_;
    {
        // A text with a line break only fits the file as hex bytes.
        Registry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Tavrin Software", false));
        registry.WriteString("Two lines", "one\ntwo");
        // Two bytes under a type that normally has four. Both the type and the odd length must
        // survive, so the value cannot be exported as an ordinary number.
        registry.WriteValue("Odd dword", RegDataType::Integer, "\1\2");
    }
    const std::string file = home_.Path() + "/saver.reg";
    const std::string before = Dump();
    ASSERT_EQ(Run({"export", base, file}), 0) << err_;
    ASSERT_EQ(Run({"delete", base, "/f"}), 0) << err_;
    // Proves that the deletion took effect; otherwise the comparison after the import would hold
    // even if the import did nothing.
    ASSERT_NE(Dump(), before);
    ASSERT_EQ(Run({"import", file}), 0) << err_;
    EXPECT_EQ(Dump(), before);
    // A second export gives the same file.
    std::ifstream first(file);
    // Stream buffer iterators copy every character, line breaks included, where reading with >>
    // would drop white space.
    std::string text((std::istreambuf_iterator<char>(first)), {});
    ASSERT_EQ(Run({"export", base, file + "2"}), 0);
    std::ifstream second(file + "2");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(second)), {}), text);
    // A search backwards from position 0 can only match at the very start, so this tests the
    // header as a prefix.
    EXPECT_EQ(text.rfind("REGEDIT4\n", 0), 0u);
}

TEST_F(RegToolTest, ImportAppliesRemovalsAndContinuedLines) {
    ASSERT_EQ(Run({"add", "HKCU\\Old\\Child", "/v", "x", "/d", "1"}), 0);
    ASSERT_EQ(Run({"add", "HKCU\\Keep", "/v", "gone", "/d", "1"}), 0);
    const std::string file = home_.Path() + "/in.reg";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the import reads it. The text mixes a byte order mark, CRLF line ends, a comment, the
    // removal of a key and of a value, and hex data continued on a second line.
    std::ofstream(file)
        << "\xEF\xBB\xBFREGEDIT4\r\n\r\n; a comment\r\n[-HKEY_CURRENT_USER\\Old]\r\n"
           "[HKCU\\Keep]\r\n\"gone\"=-\r\n\"bin\"=hex:01,02,\\\r\n  03\r\n"
           "\"n\"=dword:ff\r\n@=\"d\"\r\n";
    ASSERT_EQ(Run({"import", file}), 0) << err_;
    // Old is gone together with its child, and Keep has lost `gone`. The line starting with a
    // space is the default value, whose name is empty. The two hex lines join to the bytes 1, 2,
    // 3, and dword:ff becomes ff 00 00 00.
    EXPECT_EQ(Dump(), "[\\]\n[\\Keep]\n 1 d" + std::string(1, '\0') + "\nbin 3 \1\2\3\nn 4 \xff" +
                          std::string(3, '\0') + "\n");
}

// Bad input gets a clear error, exit code 1, and leaves the registry as it was.
TEST_F(RegToolTest, BadInputIsRefusedAndChangesNothing) {
    // The value that the refused commands aim at. It holds 5, while the imports below would set it
    // to 9, so a partly applied file shows in the dump.
    ASSERT_EQ(Run({"add", "HKCU\\K", "/v", "v", "/t", "REG_DWORD", "/d", "5"}), 0);
    const std::string badFile = home_.Path() + "/bad.reg";
    // An import case names the file's text; the file is written when the case runs.
    auto import = [&](const std::string& text) {
        // The third element is no argument of the tool but the text for the file; the loop takes
        // it off before the command runs.
        return std::vector<std::string>{"import", badFile, text};
    };
    const std::string good = "REGEDIT4\n[HKCU\\K]\n\"v\"=dword:00000009\n";
    // 513 names: one more than the registry holds. The keys before it must
    // not be imported either.
    std::string tooDeep = "[HKCU";
    // Each round adds one name to the path, and the cases close the line with the bracket.
    for (int i = 0; i < 513; ++i) tooDeep += "\\k";
    const struct {
        std::vector<std::string> args;
        // A part of the expected error text, specific enough to tell that the intended check
        // refused the input and not another one.
        const char* words;
    } cases[] = {
        {.args = {}, .words = "Usage:"},
        {.args = {"copy", "HKCU\\K"}, .words = "Invalid operation"},
        {.args = {"query", "HKLM\\Software"}, .words = "keys start with HKCU\\"},
        {.args = {"query", "HKCU\\Missing"}, .words = "unable to find"},
        {.args = {"query", "HKCU\\K", "/v", "missing"}, .words = "unable to find"},
        {.args = {"query", "HKCU\\K", "/v"}, .words = "needs a value"},
        {.args = {"query", "HKCU\\K", "/v", "v", "/ve"}, .words = "exclude each other"},
        {.args = {"add", "HKCU\\K", "/f", "/F"}, .words = "given twice"},
        {.args = {"add", "HKCU\\K", "/s"}, .words = "not a switch of ADD"},
        {.args = {"add", "HKCU\\K", "/t", "REG_DWORD"}, .words = "need /v NAME or /ve"},
        {.args = {"add", "HKCU\\K", "/v", "v", "/t", "REG_MULTI_SZ", "/f"},
         .words = "Invalid type"},
        {.args = {"add", "HKCU\\K", "/v", "v", "/t", "REG_DWORD", "/d", "-1", "/f"},
         .words = "Invalid REG_DWORD"},
        {.args = {"add", "HKCU\\K", "/v", "v", "/t", "REG_DWORD", "/d", "4294967296", "/f"},
         .words = "Invalid REG_DWORD"},
        {.args = {"add", "HKCU\\K", "/v", "v", "/t", "REG_DWORD", "/d", "0x", "/f"},
         .words = "Invalid REG_DWORD"},
        {.args = {"add", "HKCU\\K", "/v", "v", "/t", "REG_BINARY", "/d", "abc", "/f"},
         .words = "Invalid REG_BINARY"},
        {.args = {"add", "HKCU\\K", "/v", "v", "/t", "REG_BINARY", "/d", "zz", "/f"},
         .words = "Invalid REG_BINARY"},
        {.args = {"add", "HKCU\\K\\\\L"}, .words = "Cannot create the key"},
        {.args = {"add", "HKCU\\K", "extra"}, .words = "takes 1 name"},
        {.args = {"delete", "HKCU", "/f"}, .words = "cannot be deleted"},
        {.args = {"delete", "HKCU\\K", "/v", "missing", "/f"}, .words = "unable to find"},
        {.args = {"export", "HKCU\\Missing", home_.Path() + "/out.reg"}, .words = "unable to find"},
        {.args = {"import", home_.Path() + "/no such file"}, .words = "Cannot read the file"},
        {.args = import("[HKCU\\K]\n\"v\"=dword:1\n"),
         .words = "line 1: the file does not start with REGEDIT4"},
        {.args = import(good + "\"w\"=dword:123456789\n"),
         .words = "line 4: dword: needs 1 to 8 hex digits"},
        {.args = import(good + "[HKLM\\K]\n"),
         .words = "line 4: the key is not under HKEY_CURRENT_USER"},
        {.args = import(good + "[HKCU\\K\n"), .words = "line 4: a key line must end with ']'"},
        {.args = import(good + "[HKCU\\K\\\\L]\n"),
         .words = "line 4: the key has an empty or too long name"},
        {.args = import(good + "[HKCU\\" + std::string(256, 'n') + "]\n"),
         .words = "line 4: the key has an empty or too long name"},
        {.args = import(good + tooDeep + "]\n"),
         .words = "line 4: the key has an empty or too long name in its path, or more"},
        {.args = import(good + "\"w\"=hex:1,02\n"), .words = "line 4: hex data must be two-digit"},
        {.args = import(good + "\"w\"=hex(7):00\n"),
         .words = "line 4: only the types hex(1) to hex(4)"},
        {.args = import(good + "\"w=\"x\"\n"), .words = "line 4: '=' is missing"},
        {.args = import(good + "\"w\"=\"x\n"), .words = "line 4: a text has no closing quote"},
        {.args = import(good + "\"w\"=\"x\\n\"\n"), .words = "line 4: a text may only escape"},
        {.args = import(good + "\"w\"=\"x\" y\n"),
         .words = "line 4: unexpected text after the closing quote"},
        {.args = import(good + "w=1\n"),
         .words = "line 4: a value line must start with a quoted name or @"},
        {.args = import("REGEDIT4\n\"v\"=dword:1\n"),
         .words = "line 2: a value must follow the line of its key"},
        {.args = import(good + "[-HKCU\\K]\n\"v\"=-\n"),
         .words = "line 5: a value must follow the line of its key"},
    };
    const std::string before = Dump();
    for (const auto& c : cases) {
        std::string command;
        for (const std::string& arg : c.args) command += arg + " ";
        SCOPED_TRACE(command);
        std::vector<std::string> args = c.args;
        // The size is tested first because one case has no arguments. Other cases have three
        // arguments as well, so the path of the bad file is what marks an import with text.
        if (args.size() == 3 && args[1] == badFile) {
            std::ofstream(badFile) << args[2];
            args.pop_back();
        }
        EXPECT_EQ(Run(args), 1);
        EXPECT_NE(err_.find(c.words), std::string::npos) << err_;
        // Compared after each case, so a change is reported under the command that made it.
        EXPECT_EQ(Dump(), before);
    }
}

// A value the store cannot remove fails the command; it never reports
// success.
TEST_F(RegToolTest, AFailedDeleteIsReported) {
    ASSERT_EQ(Run({"add", "HKCU\\K", "/v", "v", "/d", "1"}), 0);
    // Done after the add, so that there is a value for the commands to fail on. As none of them
    // may remove it, all three find it in place.
    MakeValueDeletesFail(Registry().FilePath());
    const std::string file = home_.Path() + "/remove.reg";
    std::ofstream(file) << "REGEDIT4\n[HKCU\\K]\n\"v\"=-\n";
    const std::vector<std::vector<std::string>> commands = {{"delete", "HKCU\\K", "/va", "/f"},
                                                            {"delete", "HKCU\\K", "/v", "v", "/f"},
                                                            {"import", file}};
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0] + " " + args.back());
        EXPECT_EQ(Run(args), 1);
        EXPECT_NE(err_.find("Failed to delete data for 'v'"), std::string::npos) << err_;
        // An error on one stream is not enough: the other must not claim success as well.
        EXPECT_EQ(out_.find("successfully"), std::string::npos) << out_;
    }
}

// An import is one transaction: whatever the store refuses halfway through
// the file, the keys and values before it are not kept either.
TEST_F(RegToolTest, AnImportThatFailsHalfwayChangesNothing) {
    // These two keys give the import something to remove, so undoing it means bringing back data
    // as well as dropping what was added.
    ASSERT_EQ(Run({"add", "HKCU\\K", "/v", "v", "/d", "1"}), 0);
    ASSERT_EQ(Run({"add", "HKCU\\Old\\Child", "/v", "x", "/d", "1"}), 0);
    const std::string file = home_.Path() + "/halfway.reg";
    // Removing a key that is not there undoes nothing before it.
    std::ofstream(file)
        << "REGEDIT4\n[HKCU\\A]\n\"first\"=\"1\"\n[-HKCU\\Never]\n[HKCU\\K]\n\"added\"=dword:"
           "2\n\"v\"=-\n"
           "[-HKCU\\Old]\n[HKCU\\Refused]\n\"refused\"=\"x\"\n[HKCU\\After]\n\"last\"=\"1\"\n";
    const struct {
        const char* name;
        // Goes into the CREATE TRIGGER statement below, so it names the moment, the table and
        // optionally the row.
        const char* when;  // the statement the store refuses
        const char* words;
    } cases[] = {
        {.name = "a value's write",
         .when = "BEFORE INSERT ON vals WHEN NEW.name = 'refused'",
         .words = "Failed to set data for 'refused'"},
        {.name = "a value's removal",
         .when = "BEFORE DELETE ON vals WHEN OLD.name = 'v'",
         .words = "Failed to delete data for 'v'"},
        {.name = "a key's removal",
         .when = "BEFORE DELETE ON keys",
         .words = "cannot be written (disk I/O error)"},
        {.name = "a new key",
         .when = "BEFORE INSERT ON keys WHEN NEW.name = 'Refused'",
         .words = "cannot be written (disk I/O error)"},
    };
    const std::string before = Dump();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sqlite3* db = nullptr;
        // A second connection to the same database file. A trigger is part of the stored schema,
        // so it also acts on the statements the tool sends through its own connection.
        ASSERT_EQ(sqlite3_open(Registry().FilePath().c_str(), &db), SQLITE_OK);
        // RAISE(ABORT) undoes only the statement that fired the trigger and leaves the transaction
        // open. Earlier changes are therefore not undone by the trigger itself; that is up to the
        // import. The message given here is the one expected in brackets in two of the cases.
        const std::string trigger = std::string("CREATE TRIGGER refuse ") + c.when +
                                    " BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;";
        EXPECT_EQ(sqlite3_exec(db, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(Run({"import", file}), 1);
        EXPECT_NE(err_.find(c.words), std::string::npos) << err_;
        EXPECT_EQ(out_.find("successfully"), std::string::npos) << out_;
        // When the write of `refused` fails, key A, the value `added` and two removals have
        // already been carried out, and none of it may remain.
        EXPECT_EQ(Dump(), before);
        // The trigger would stay in the file and refuse the later imports, and its name is needed
        // again by the next case.
        EXPECT_EQ(sqlite3_exec(db, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // The same file, with nothing refused, is imported whole.
    ASSERT_EQ(Run({"import", file}), 0) << err_;
    // Old and the value v are gone, and the dump lists the keys by name, not in the order of the
    // file, where After comes last.
    EXPECT_EQ(Dump(), "[\\]\n[\\A]\nfirst 1 1" + std::string(1, '\0') + "\n[\\After]\nlast 1 1" +
                          std::string(1, '\0') + "\n[\\K]\nadded 4 \2" + std::string(3, '\0') +
                          "\n[\\Refused]\nrefused 1 x" + std::string(1, '\0') + "\n");
}

// Without /f the tool asks, and only a yes goes on.
TEST_F(RegToolTest, OverwriteAndDeleteAskFirst) {
    ASSERT_EQ(Run({"add", "HKCU\\K", "/v", "v", "/d", "old"}), 0);
    const std::vector<std::string> overwrite = {"add", "HKCU\\K", "/v", "v", "/d", "new"};
    const std::vector<std::string> remove = {"delete", "HKCU\\K"};
    // The empty answer is the end of input, and "maybe" stands for text that is neither yes nor
    // no. All of them must count as a refusal.
    for (const char* answer : {"", "n\n", "no\n", "maybe\n"}) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(Run(overwrite, answer), 1);
        EXPECT_NE(out_.find("Value v exists, overwrite (Yes/No)?"), std::string::npos);
        EXPECT_NE(err_.find("cancelled"), std::string::npos);
        EXPECT_EQ(Run(remove, answer), 1);
        // Deleting all values asks as well, not just deleting the key.
        EXPECT_EQ(Run({"delete", "HKCU\\K", "/va"}, answer), 1);
    }
    Registry registry;
    ASSERT_TRUE(registry.OpenKey("\\K", false));
    EXPECT_EQ(registry.ReadString("v"), "old");
    // Closed before the tool runs again and reopened afterwards, so the next read starts from the
    // state the tool left.
    registry.CloseKey();
    EXPECT_EQ(Run(overwrite, "Yes\n"), 0);
    ASSERT_TRUE(registry.OpenKey("\\K", false));
    EXPECT_EQ(registry.ReadString("v"), "new");
    registry.CloseKey();
    EXPECT_EQ(Run({"delete", "HKCU\\K", "/va"}, "y\n"), 0);
    // Removing all values keeps the key itself; only the next command, which names no value,
    // removes it.
    EXPECT_EQ(Dump(), "[\\]\n[\\K]\n");
    EXPECT_EQ(Run(remove, "y\n"), 0);
    EXPECT_EQ(Dump(), "[\\]\n");
}

}  // namespace
