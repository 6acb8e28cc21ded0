// The size grip: drawing, placement and the start of a window resize.
#include "ui/size_grip.h"

#include <wx/dcclient.h>
#include <wx/region.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstdint>

#include "ui/core/resize_layout.h"
#include "ui/native/gtk_controls.h"

namespace {

// Scrollbar metrics below kMinGripSize are replaced by kFallbackGripSize, so a reported width of 3
// becomes 16.
constexpr int kMinGripSize = 8;
constexpr int kFallbackGripSize = 16;

}  // namespace

// The destructor reverses CreateGrip. It puts back the default cursor if the grip had set the
// sizing one, and repaints the grip's area so the ridges do not linger. That repaint is skipped
// when the parent itself is being torn down.
CSizeGripExt::~CSizeGripExt() {
  wxWindow* parent = parent_.get();
  if (parent == nullptr) return;
  if (cursorShown_) parent->SetCursor(wxNullCursor);
  parent->Unbind(wxEVT_PAINT, &CSizeGripExt::OnPaint, this);
  parent->Unbind(wxEVT_LEFT_DOWN, &CSizeGripExt::OnLeftDown, this);
  parent->Unbind(wxEVT_MOTION, &CSizeGripExt::OnMotion, this);
  parent->Unbind(wxEVT_LEAVE_WINDOW, &CSizeGripExt::OnLeave, this);
  parent->Unbind(wxEVT_SYS_COLOUR_CHANGED, &CSizeGripExt::OnMetricsChanged, this);
  parent->Unbind(wxEVT_DPI_CHANGED, &CSizeGripExt::OnMetricsChanged, this);
  if (shown_ && !parent->IsBeingDeleted()) RefreshParent(GetRect());
}

// Returns false for a null parent or when a parent is already attached, so a grip serves one
// parent once. The size is read before the setters so their refreshes cover the real rectangle.
// UpdatePosition runs last: it places the grip at the client corner and copies visible_ into
// shown_.
bool CSizeGripExt::CreateGrip(wxWindow* parent, bool visible, bool triangular, bool transparent) {
  if (parent == nullptr || parent_.get() != nullptr) return false;
  parent_ = parent;
  ReadGripSize(parent);
  parent->Bind(wxEVT_PAINT, &CSizeGripExt::OnPaint, this);
  parent->Bind(wxEVT_LEFT_DOWN, &CSizeGripExt::OnLeftDown, this);
  parent->Bind(wxEVT_MOTION, &CSizeGripExt::OnMotion, this);
  parent->Bind(wxEVT_LEAVE_WINDOW, &CSizeGripExt::OnLeave, this);
  parent->Bind(wxEVT_SYS_COLOUR_CHANGED, &CSizeGripExt::OnMetricsChanged, this);
  parent->Bind(wxEVT_DPI_CHANGED, &CSizeGripExt::OnMetricsChanged, this);
  SetTriangular(triangular);
  SetTransparent(transparent);
  SetVisible(visible);
  UpdatePosition(parent);
  return true;
}

// Width follows the vertical scrollbar's width and height the horizontal scrollbar's height, both
// measured for the parent's DPI.
void CSizeGripExt::ReadGripSize(const wxWindow* ref) {
  width_ = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, ref);
  height_ = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, ref);
  // Overlay scrollbars report next to nothing: keep the grip reachable.
  if (width_ < kMinGripSize) width_ = kFallbackGripSize;
  if (height_ < kMinGripSize) height_ = kFallbackGripSize;
}

bool CSizeGripExt::IsRightToLeft() const {
  const wxWindow* parent = parent_.get();
  return parent != nullptr && parent->GetLayoutDirection() == wxLayout_RightToLeft;
}

int CSizeGripExt::HitTestCode() const { return GripHitCode(IsRightToLeft()); }

void CSizeGripExt::RefreshParent(const wxRect& rect) const {
  if (wxWindow* parent = parent_.get()) parent->RefreshRect(rect, false);
}

// Any window other than the attached parent is ignored. The grip sits flush with the client's
// lower-right corner: a 300x200 client and a 16x16 grip give position (284,184). The old rectangle
// is repainted when the grip moved or is now hidden, and the new one when it is shown. Hiding also
// drops the sizing cursor.
void CSizeGripExt::UpdatePosition(wxWindow* parent) {
  if (parent == nullptr || parent != parent_.get()) return;
  const wxSize client = parent->GetClientSize();
  const wxRect old = GetRect();
  const bool wasShown = shown_;
  position_ = wxPoint(client.x - width_, client.y - height_);
  shown_ = visible_;
  if (wasShown && (old != GetRect() || !shown_)) RefreshParent(old);
  if (shown_) RefreshParent(GetRect());
  if (!shown_) ShowSizingCursor(false);
}

void CSizeGripExt::SetTriangular(bool triangular) {
  triangular_ = triangular;
  if (shown_) RefreshParent(GetRect());
}

void CSizeGripExt::SetTransparent(bool transparent) {
  transparent_ = transparent;
  if (shown_) RefreshParent(GetRect());
}

// Takes points in parent client coordinates. For a triangular grip the point is made grip-relative
// before the triangle test, which mirrors for right-to-left layout.
bool CSizeGripExt::Contains(const wxPoint& p) const {
  if (!shown_ || !GetRect().Contains(p)) return false;
  if (!triangular_) return true;
  return InGripTriangle(p.x - position_.x, p.y - position_.y, width_, height_, IsRightToLeft());
}

// Starts from the grip rectangle and removes the rectangle of every shown child that is not
// top-level.
wxRegion CSizeGripExt::UncoveredRegion() const {
  wxRegion region(GetRect());
  if (const wxWindow* parent = parent_.get()) {
    for (const wxWindow* child : parent->GetChildren()) {
      if (child->IsShown() && !child->IsTopLevel()) region.Subtract(child->GetRect());
    }
  }
  return region;
}

void CSizeGripExt::Draw(wxDC& dc) const {
  if (!shown_) return;
  // The controls lie over the grip: nothing is drawn where one of them is,
  // not even where its own drawing leaves the background showing.
  const wxRegion uncovered = UncoveredRegion();
  if (uncovered.IsEmpty()) return;
  dc.SetPen(*wxTRANSPARENT_PEN);
  // A square grip has a face of its own; a triangular one lies on the
  // parent's background, and nothing outside its triangle is touched.
  if (!transparent_ && !triangular_) {
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    for (wxRegionIterator piece(uncovered); piece; ++piece) dc.DrawRectangle(piece.GetRect());
  }
  const bool rtl = IsRightToLeft();
  const wxBrush shadow(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
  const wxBrush light(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
  // Three ridges across the corner, each two dark lines and a light one, as
  // whole pixels on or below the diagonal.
  const auto ridge = [&](const wxBrush& brush, int d) {
    // A ridge longer than the grip's shorter side would leave the grip, so it is skipped.
    if (d > std::min(width_, height_)) return;
    dc.SetBrush(brush);
    for (int k = 0; k < d; ++k) {
      // Pixel k of a ridge of length d sits at grip column width-d+k and row height-1-k, climbing
      // to the right edge. With a 16x16 grip and d=4 these are (12,15), (13,14), (14,13), (15,12).
      // In right-to-left layout the column is mirrored.
      const int gx = width_ - d + k;
      const wxPoint p(position_.x + (rtl ? width_ - 1 - gx : gx), position_.y + height_ - 1 - k);
      if (uncovered.Contains(p) == wxInRegion) dc.DrawRectangle(p.x, p.y, 1, 1);
    }
  };
  // Ridges repeat every 4 pixels. For a 16-pixel grip, d takes 4, 8, 12 and 16, drawing lines of
  // length 3/4/5 up to 15/16/17. The 17-long light line fails the guard and is not drawn.
  for (int d = 4; d <= std::min(width_, height_); d += 4) {
    ridge(shadow, d - 1);
    ridge(shadow, d);
    ridge(light, d + 1);
  }
}

void CSizeGripExt::OnPaint(wxPaintEvent& event) {
  // The parent's own painting (if any) runs after this; controls come on top.
  if (wxWindow* parent = parent_.get(); parent != nullptr && shown_) {
    wxPaintDC dc(parent);
    Draw(dc);
  }
  // Skipping lets the parent's own paint handling still run.
  event.Skip();
}

// Acts only when the wanted state differs from cursorShown_, so repeated motion events do not keep
// resetting the cursor. Right-to-left layout gets the other diagonal's cursor.
void CSizeGripExt::ShowSizingCursor(bool show) {
  wxWindow* parent = parent_.get();
  if (parent == nullptr || show == cursorShown_) return;
  cursorShown_ = show;
  parent->SetCursor(show ? wxCursor(IsRightToLeft() ? wxCURSOR_SIZENESW : wxCURSOR_SIZENWSE) : wxNullCursor);
}

void CSizeGripExt::OnMotion(wxMouseEvent& event) {
  ShowSizingCursor(Contains(event.GetPosition()));
  event.Skip();
}

void CSizeGripExt::OnLeave(wxMouseEvent& event) {
  ShowSizingCursor(false);
  event.Skip();
}

void CSizeGripExt::OnLeftDown(wxMouseEvent& event) {
  // The click is consumed only when it hits the grip and the native resize drag actually starts;
  // otherwise the parent still receives it.
  if (!Contains(event.GetPosition()) || !StartWindowResize(event)) event.Skip();
}

bool CSizeGripExt::StartWindowResize(const wxMouseEvent& event) {
  wxWindow* parent = parent_.get();
  if (parent == nullptr) return false;
  // The native drag takes screen coordinates and the event's timestamp, and it resizes the
  // top-level window that holds the parent.
  const wxPoint root = parent->ClientToScreen(event.GetPosition());
  return ui::native::BeginResizeDrag(wxGetTopLevelParent(parent), IsRightToLeft(), root,
                                     event.GetTimestamp());
}

void CSizeGripExt::OnMetricsChanged(wxEvent& event) {
  // Keep the lower-right corner where it is when the grip's size changes.
  const wxRect old = GetRect();
  ReadGripSize(parent_.get());
  // Keeps the old lower-right corner. An old rectangle at (284,184) sized 16x16 has right 299 and
  // bottom 199, so a new 20x20 size gives position (280,180).
  position_ = wxPoint(old.GetRight() + 1 - width_, old.GetBottom() + 1 - height_);
  if (shown_) {
    RefreshParent(old);
    RefreshParent(GetRect());
  }
  event.Skip();
}
