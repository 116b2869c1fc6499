/*
 * Messages collect in one function-local list, which keeps growing until a caller clears it.
 */
#include "recording_message_box.h"

#include "platform/message_box.h"

std::vector<std::pair<std::string, std::string>>& ShownMessages() {
    static std::vector<std::pair<std::string, std::string>> shown;
    return shown;
}

void ShowMessageBox(const char* caption, const char* text) {
    ShownMessages().emplace_back(caption, text);
}
