// Connects the placement store to real windows: reads and applies a top-level
// window's position, size and maximised or minimised state, and lists the
// screens.
//
// A dialog keeps one WxPlacementWindow as a member, made once its window
// exists (in OnInitDialog, before the store's Load), so that the adapter can
// follow the window's restored rectangle while it is maximised or minimised:
// the window system reports only the current rectangle, but a placement keeps
// the one the window goes back to. The adapter may outlive its window; it
// then reports failure.
//
// A placement is applied once, when the window is on the screen (a hidden
// window takes only its size before, for its layout), in the window
// manager's units: the rectangle is the frame's, the client gets what the
// real frame leaves. A window to be maximised or minimised takes its restored
// rectangle first, so that the window manager knows where it goes back to.
// From then on every position and size the window reports is followed, never
// undone; un-maximising is the window manager's business.
//
// The window's minimum is its own (less the real frame), or, for a window
// without one that was made before it was shown, the client size it was
// laid out for (no larger than the screen). The window manager is told it as
// a size hint in client units, and a restore applies it framed as the window
// manager frames it: a drag stops where a restore does. An applied rectangle
// is no smaller than that and whole on its screen. The rectangle saved is the
// last one the window had on the screen, read only while the X server and wx
// agree on it and it is no smaller than the minimum: never one of a window
// being framed, placed or taken down.
//
// A stored show command that would hide the window is applied as normal: no
// saved value may leave a dialog invisible.
#pragma once

#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/window_placement.h"

class WxPlacementWindow : public IPlacementWindow {
 public:
  WxPlacementWindow(wxTopLevelWindow* window, bool modal);

  bool GetWindowPlacement(WindowPlacement& placement) override;
  bool SetWindowPlacement(const WindowPlacement& placement) override;
  std::vector<PlacementRect> GetScreens() override;
  bool IsModalWindow() const override { return modal_; }
  PlacementPoint MinimumSize() const override;

  // Shows the window normally at `rect` for the moment (from its next
  // showing when it is hidden): the size it had before stays the one its
  // placement keeps, until its user sizes it otherwise.
  void PlaceForNow(const wxRect& rect);
  // Gives the window back the size its user gave it, when it has one for
  // the moment.
  void PlaceAtUsersSize();

  // The frame of a window on the screen as the X server has it (wx's idea
  // of it while the window is not on the screen).
  static wxRect ScreenFrame(wxTopLevelWindow* window);
  // The work areas of the display's screens, primary first.
  static std::vector<PlacementRect> DisplayScreens();
  // The work area of the screen holding the largest part of `window`'s
  // top-level window (the primary screen's when it is on none); nullopt when
  // the display lists no screen.
  static std::optional<PlacementRect> WorkAreaOf(const wxWindow* window);
  // Brings a top-level window whole into the work area of its screen: its
  // minimum size and its size no larger than the area, and moved onto it.
  // Leaves a maximised or minimised window alone.
  static void KeepOnWorkArea(wxTopLevelWindow* window);

 private:
  // Shared with the window's event handlers, which may outlive this object.
  struct Tracking;

  wxWeakRef<wxTopLevelWindow> window_;
  std::shared_ptr<Tracking> tracking_;
  bool modal_;
};
