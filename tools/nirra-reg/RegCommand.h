#pragma once
// The registry editor's commands, with the syntax of the Windows reg tool:
//   query  KEY [/v NAME | /ve] [/s]
//   add    KEY [/v NAME | /ve] [/t REG_SZ|REG_EXPAND_SZ|REG_DWORD|REG_BINARY] [/d DATA] [/f]
//   delete KEY [/v NAME | /ve | /va] [/f]
//   export KEY FILE [/y]
//   import FILE
// KEY is written HKCU\... or HKEY_CURRENT_USER\...
#include <iosfwd>
#include <string>
#include <vector>

// Runs one command (`args` without the program's name) on the current
// user's registry. Without /f (or /y for export) it asks on `out` and reads
// the answer from `in` before it overwrites or deletes; anything but "y" or
// "yes", or no answer at all, cancels. Gives the exit code: 0 on success,
// 1 on failure, with the reason on `err`.
int RunRegCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err);
