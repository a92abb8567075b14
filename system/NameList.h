#pragma once
// An ordered, unsorted list of texts with duplicates kept: the hidden lists
// `pictures`, `backgroundfiles` and `songs`. Names are raw bytes.
#include <string>
#include <vector>

using NameList = std::vector<std::string>;
