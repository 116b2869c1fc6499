// The "Error" box as a dialog on the page (web/program.html draws it). The program waits for the
// answer: the call unwinds to the browser and resumes when the dialog is dismissed.
#include "platform/message_box.h"

#include <emscripten.h>

namespace {

EM_ASYNC_JS(void, ShowPageDialog, (const char* caption, const char* text),
            { await Module['showMessageBox'](UTF8ToString(caption), UTF8ToString(text)); });

}  // namespace

void ShowMessageBox(const char* caption, const char* text) {
    ShowPageDialog(caption, text);
}
