// nirra-reg: edits the saver's per-user registry with the commands of the
// Windows reg tool; see RegCommand.h.
#include <iostream>

#include "tools/nirra-reg/RegCommand.h"

int main(int argc, char** argv) {
    return RunRegCommand(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                         std::cerr);
}
