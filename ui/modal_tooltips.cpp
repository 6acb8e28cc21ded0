// Switching the blocked windows' tool tips off while a modal dialog runs.
#include "ui/modal_tooltips.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>

#include <vector>

#include "ui/modal_registry.h"
#include "ui/native/gtk_controls.h"

namespace ui {

namespace {

class ModalToolTips : public wxModalDialogHook {
 public:
  ModalToolTips() { Register(); }
  ~ModalToolTips() override { Unregister(); }

 protected:
  int Enter(wxDialog* dialog) override {
    // A refused dialog never comes back through Exit.
    if (ModalDialogsRefused()) return wxID_NONE;
    std::vector<WXWidget> switchedOff;
    for (wxWindow* window : wxTopLevelWindows) {
      if (window != dialog) native::SwitchOffToolTips(window, switchedOff);
    }
    levels_.push_back({dialog, std::move(switchedOff)});
    // The tip on screen belongs to a widget that has none now: it goes.
    native::RecheckShownToolTip();
    return wxID_NONE;
  }

  void Exit(wxDialog* dialog) override {
    if (levels_.empty() || levels_.back().dialog != dialog) return;
    native::SwitchOnToolTips(levels_.back().switchedOff);
    levels_.pop_back();
  }

 private:
  struct Level {
    wxDialog* dialog;
    std::vector<WXWidget> switchedOff;  // each held by a reference until it is switched on again
  };

  std::vector<Level> levels_;
};

}  // namespace

void HideToolTipsUnderModalDialogs() { static ModalToolTips hook; }

}  // namespace ui
