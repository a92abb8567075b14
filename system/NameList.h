#pragma once
// An ordered, unsorted list of texts with duplicates kept: the entry names
// of an archive, the user's own pictures, a saver run's pictures,
// backgrounds and songs. Names are raw bytes.
#include <string>
#include <vector>

using NameList = std::vector<std::string>;
