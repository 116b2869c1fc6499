// The messages the program would have shown, in order, in place of the X11 box.
#pragma once

#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<std::string, std::string>>& ShownMessages();
