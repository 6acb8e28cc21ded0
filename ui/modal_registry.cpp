// The open modal dialogs, followed through wx's modal dialog hook, which every
// modal dialog passes on its way in and out, native ones included.
#include "ui/modal_registry.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <algorithm>
#include <atomic>

#include "ui/dialog.h"
#include "ui/native/gtk_controls.h"

namespace ui {

namespace {

// Ends `dialog` as its Cancel or its close box would.
void EndAsCancelled(wxDialog* dialog);

class ModalRegistry : public wxModalDialogHook {
 public:
  ModalRegistry() { Register(); }
  ~ModalRegistry() override { Unregister(); }

  std::vector<wxDialog*> open;
  std::atomic<bool> refuse{false};
  // Ending every open dialog, one after the other.
  bool ending = false;

 protected:
  int Enter(wxDialog* dialog) override {
    if (refuse.load()) return wxID_CANCEL;
    open.push_back(dialog);
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    const auto at = std::find(open.rbegin(), open.rend(), dialog);
    if (at != open.rend()) open.erase(std::next(at).base());
    // A dialog's loop can only be told to end while it is the innermost one
    // running: ending an outer loop from inside an inner one is lost on GTK.
    // So each dialog is ended once the one above it has returned, here.
    if (ending && !open.empty()) EndAsCancelled(open.back());
    if (open.empty()) ending = false;
  }
};

// Made with the process (wx's list of hooks is made with wx's library, which
// is loaded first), so that it sees every dialog from the first one on.
ModalRegistry g_registry;

ModalRegistry& Registry() { return g_registry; }

void EndAsCancelled(wxDialog* dialog) {
  if (auto* ours = dynamic_cast<CDialog*>(dialog)) {
    ours->EndDialog(IDCANCEL);
  } else if (dialog->IsModal()) {
    dialog->EndModal(wxID_CANCEL);
  } else {
    // A GTK dialog running its own loop hears the answer of its close box.
    native::AnswerDialog(dialog, native::DialogAnswer::CloseBox);
  }
}

}  // namespace

std::vector<wxDialog*> OpenModalDialogs() { return Registry().open; }

void RefuseModalDialogs(bool refuse) { Registry().refuse = refuse; }

bool ModalDialogsRefused() { return Registry().refuse.load(); }

void EndOpenModalDialogs() {
  ModalRegistry& registry = Registry();
  if (registry.open.empty()) return;
  registry.ending = true;
  EndAsCancelled(registry.open.back());  // the rest follow as each one returns
}

}  // namespace ui
