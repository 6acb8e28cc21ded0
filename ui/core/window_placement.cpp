// Placement records, their checks and the per-dialog placement store.
#include "ui/core/window_placement.h"

#include <algorithm>
#include <cstdint>

#include "ui/core/profile_store.h"

namespace {

using WP = WindowPlacement;

// The show overrides a user can put into the profile's unnamed value.
constexpr std::int32_t kOverrideKeep = 1;
// Values 2 to 4 force a state and 1 keeps the saved one, even a minimised one; every other value,
// 0 included, takes the default branch of MapShowState.
constexpr std::int32_t kOverrideNormal = 2;
constexpr std::int32_t kOverrideMaximized = 3;
constexpr std::int32_t kOverrideMinimized = 4;

// The least part of a window that must lie on a screen to count as visible.
constexpr std::int64_t kMinVisible = 32;

// Writes v little-endian whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Reads four bytes little-endian at pos and advances pos by 4; the caller must make sure four
// bytes remain, which DecodePlacement does by checking the size before any read.
std::uint32_t GetU32(const std::vector<std::uint8_t>& in, std::size_t& pos) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t{in[pos++]} << (8 * i);
  return v;
}

// Signed fields share the unsigned bytes; the cast back gives the two's complement value, so FB FF
// FF FF reads as -5.
std::int32_t GetI32(const std::vector<std::uint8_t>& in, std::size_t& pos) {
  return static_cast<std::int32_t>(GetU32(in, pos));
}

// The state a minimised window goes back to when it is restored.
std::uint32_t RestoredShowCmd(std::uint32_t flags) {
  return (flags & WP::WPF_RESTORETOMAXIMIZED) ? WP::SW_SHOWMAXIMIZED : WP::SW_SHOWNORMAL;
}

// The rectangle arithmetic runs in 64 bits so sums like left + width cannot overflow; each result
// is then clamped back into the int32 range.
std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// All four minimising commands count alike, so a record saved with any of them is treated as
// minimised.
bool IsMinimisedShowCmd(std::uint32_t showCmd) {
  return showCmd == WP::SW_SHOWMINIMIZED || showCmd == WP::SW_MINIMIZE || showCmd == WP::SW_SHOWMINNOACTIVE ||
         showCmd == WP::SW_FORCEMINIMIZE;
}

// Eleven 32-bit fields, four bytes each, give the 44-byte record: length, flags and showCmd, then
// the two points and the rectangle, with signed values stored as their bit patterns.
std::vector<std::uint8_t> EncodePlacement(const WindowPlacement& p) {
  std::vector<std::uint8_t> out;
  out.reserve(kWindowPlacementSize);
  for (std::uint32_t v : {p.length, p.flags, p.showCmd}) PutU32(out, v);
  for (std::int32_t v :
       {p.minPosition.x, p.minPosition.y, p.maxPosition.x, p.maxPosition.y, p.normalPosition.left,
        p.normalPosition.top, p.normalPosition.right, p.normalPosition.bottom}) {
    PutU32(out, static_cast<std::uint32_t>(v));
  }
  return out;
}

std::optional<WindowPlacement> DecodePlacement(const std::vector<std::uint8_t>& bytes) {
  // The size is checked before reading, so GetU32 never runs past the end: an empty, 43-byte or
  // 45-byte record is refused.
  if (bytes.size() != kWindowPlacementSize) return std::nullopt;
  std::size_t pos = 0;
  WindowPlacement p;
  p.length = GetU32(bytes, pos);
  p.flags = GetU32(bytes, pos);
  p.showCmd = GetU32(bytes, pos);
  p.minPosition = {GetI32(bytes, pos), GetI32(bytes, pos)};
  p.maxPosition = {GetI32(bytes, pos), GetI32(bytes, pos)};
  p.normalPosition.left = GetI32(bytes, pos);
  p.normalPosition.top = GetI32(bytes, pos);
  p.normalPosition.right = GetI32(bytes, pos);
  p.normalPosition.bottom = GetI32(bytes, pos);
  // The stored length field must also be 44.
  if (p.length != kWindowPlacementSize) return std::nullopt;
  // An inverted rectangle is refused, while an empty one, with width or height 0, is kept.
  if (p.normalPosition.Width() < 0 || p.normalPosition.Height() < 0) return std::nullopt;
  return p;
}

// The size is kept and the rectangle centred by halving (sw - w) and (sw + w) separately: a
// 2001-wide rectangle on 1920 gives -81/2 = -40 and 3921/2 = 1960, so truncation can change the
// width by one.
PlacementRect CentreRectOn(const PlacementRect& rect, const PlacementRect& screen) {
  const std::int64_t w = rect.Width(), h = rect.Height();
  const std::int64_t sw = screen.Width(), sh = screen.Height();
  return {ClampToInt32(screen.left + (sw - w) / 2), ClampToInt32(screen.top + (sh - h) / 2),
          ClampToInt32(screen.left + (sw + w) / 2), ClampToInt32(screen.top + (sh + h) / 2)};
}

// Visible means overlapping some screen by at least 32 pixels on each axis, or by the whole width
// or height if that is smaller: on a screen starting at 0, {-300,-20,40,300} overlaps 40 wide and
// passes, while {-300,-20,20,300} overlaps only 20 and fails. An empty screen list gives false.
bool IsRectOnScreens(const PlacementRect& rect, const std::vector<PlacementRect>& screens) {
  const std::int64_t needW = std::min(rect.Width(), kMinVisible);
  const std::int64_t needH = std::min(rect.Height(), kMinVisible);
  for (const PlacementRect& s : screens) {
    const std::int64_t w = std::int64_t{std::min(rect.right, s.right)} - std::max(rect.left, s.left);
    const std::int64_t h = std::int64_t{std::min(rect.bottom, s.bottom)} - std::max(rect.top, s.top);
    // The non-negative checks matter for an inverted rectangle, whose need would be negative and
    // would let a disjoint screen pass.
    if (w >= needW && h >= needH && w >= 0 && h >= 0) return true;
  }
  return false;
}

// A visible rectangle is left alone and false is returned; otherwise it is capped at the primary's
// size and centred there, so a 400x300 rectangle at 5000,5000 lands at {760,390,1160,690} on
// 1920x1080.
bool MoveOntoScreen(PlacementRect& rect, const std::vector<PlacementRect>& screens,
                    const PlacementRect& primary) {
  if (IsRectOnScreens(rect, screens)) return false;
  PlacementRect sized = rect;
  sized.right = ClampToInt32(sized.left + std::min(rect.Width(), primary.Width()));
  sized.bottom = ClampToInt32(sized.top + std::min(rect.Height(), primary.Height()));
  rect = CentreRectOn(sized, primary);
  return true;
}

// The size is clamped into the area, never negative, and then the rectangle is moved: for
// {900,700,1300,1000} in {0,0,1024,740}, w = 400 gives left min(900, 624) = 624 and h = 300 gives
// top min(700, 440) = 440.
PlacementRect FitRectInto(const PlacementRect& rect, const PlacementRect& area) {
  const std::int64_t w = std::clamp<std::int64_t>(rect.Width(), 0, std::max<std::int64_t>(area.Width(), 0));
  const std::int64_t h = std::clamp<std::int64_t>(rect.Height(), 0, std::max<std::int64_t>(area.Height(), 0));
  // The far edge first, then the near one: a rectangle as large as the area
  // ends at the area's left and top edges.
  const std::int64_t left = std::max<std::int64_t>(std::min<std::int64_t>(rect.left, area.right - w), area.left);
  const std::int64_t top = std::max<std::int64_t>(std::min<std::int64_t>(rect.top, area.bottom - h), area.top);
  return {ClampToInt32(left), ClampToInt32(top), ClampToInt32(left + w), ClampToInt32(top + h)};
}

// The screen sharing the largest positive area with rect wins; a tie keeps the earlier screen, and
// a rectangle on no screen gets the first one. screens must not be empty, because of front();
// FitOntoScreens checks this before calling.
const PlacementRect& ScreenHolding(const PlacementRect& rect, const std::vector<PlacementRect>& screens) {
  const PlacementRect* best = &screens.front();
  std::int64_t bestArea = 0;
  for (const PlacementRect& s : screens) {
    const std::int64_t w = std::int64_t{std::min(rect.right, s.right)} - std::max(rect.left, s.left);
    const std::int64_t h = std::int64_t{std::min(rect.bottom, s.bottom)} - std::max(rect.top, s.top);
    if (w > 0 && h > 0 && w * h > bestArea) {
      bestArea = w * h;
      best = &s;
    }
  }
  return *best;
}

PlacementRect FitOntoScreens(const PlacementRect& rect, const std::vector<PlacementRect>& screens) {
  if (screens.empty()) return rect;
  return FitRectInto(rect, ScreenHolding(rect, screens));
}

WindowPlacementStore::WindowPlacementStore() : WindowPlacementStore(AppProfile()) {}

// The profile is held by reference, so it must outlive the store.
WindowPlacementStore::WindowPlacementStore(ProfileStore& profile) : profile_(profile) {}

void WindowPlacementStore::ReadShowOverride(const std::string& section) {
  // A missing value reads as 0, which keeps the saved state unless it is minimised.
  showOverride_ = profile_.GetProfileInt(section, "", 0);
}

// Override 0 with a saved SW_SHOWMINIMIZED and WPF_RESTORETOMAXIMIZED in flags gives
// SW_SHOWMAXIMIZED; the same record under override 1 stays minimised, unless the window is modal.
void WindowPlacementStore::MapShowState(std::uint32_t& showCmd, std::uint32_t flags, bool modal) const {
  switch (showOverride_) {
    case kOverrideKeep:
      break;
    case kOverrideNormal:
      showCmd = WP::SW_SHOWNORMAL;
      break;
    case kOverrideMaximized:
      showCmd = WP::SW_SHOWMAXIMIZED;
      break;
    case kOverrideMinimized:
      showCmd = WP::SW_SHOWMINIMIZED;
      break;
    default:
      // Every minimising command, not only the one a window reports: a
      // window left minimised comes back as it would be restored.
      if (IsMinimisedShowCmd(showCmd)) showCmd = RestoredShowCmd(flags);
      break;
  }
  // This runs after the override, so a modal window is never left minimised, even under override 1
  // or 4.
  if (modal && IsMinimisedShowCmd(showCmd)) showCmd = RestoredShowCmd(flags);
}

// The first screen is taken as the primary; with no screens the placement is left as it is.
void WindowPlacementStore::CentreOnScreen(WindowPlacement& placement,
                                          const std::vector<PlacementRect>& screens) {
  if (screens.empty()) return;
  placement.normalPosition = CentreRectOn(placement.normalPosition, screens.front());
}

// Returns 1 only when a valid saved record was applied to the window; a failing first
// GetWindowPlacement, a missing or refused record, or a failing set all give 0.
int WindowPlacementStore::Load(IPlacementWindow& window, const std::string& entry,
                               const std::string& section) {
  // Only a successful first load captures the default, centred on the primary, and reads the
  // override; a failure leaves firstLoad_ at 1 so the next load tries again, and later loads keep
  // this first default.
  if (firstLoad_ == 1) {
    WindowPlacement initial;
    initial.length = kWindowPlacementSize;
    if (!window.GetWindowPlacement(initial)) return 0;
    firstLoad_ = 0;
    default_ = initial;
    CentreOnScreen(default_, window.GetScreens());
    haveDefault_ = true;
    ReadShowOverride(section);
  }
  std::vector<std::uint8_t> bytes;
  std::optional<WindowPlacement> saved;
  if (profile_.GetProfileBinary(section, entry, bytes)) saved = DecodePlacement(bytes);
  if (!saved) {
    // Nothing is set on the window here; Apply puts the default on the window separately.
    current_ = default_;
    return 0;
  }
  current_ = *saved;
  MapShowState(current_.showCmd, current_.flags, window.IsModalWindow());
  const std::vector<PlacementRect> screens = window.GetScreens();
  if (!screens.empty()) {
    const PlacementPoint minimum = window.MinimumSize();
    PlacementRect& r = current_.normalPosition;
    // The rectangle is grown to the window's minimum from its top-left corner before any move, so
    // {200,200,300,300} with a minimum of 736x310 becomes {200,200,936,510}.
    r.right = ClampToInt32(r.left + std::max<std::int64_t>(r.Width(), minimum.x));
    r.bottom = ClampToInt32(r.top + std::max<std::int64_t>(r.Height(), minimum.y));
    // A rectangle off every screen is first centred on the primary and only then fitted; fitting
    // alone would push it into a corner of the first screen rather than its centre.
    MoveOntoScreen(current_.normalPosition, screens, screens.front());
    current_.normalPosition = FitOntoScreens(current_.normalPosition, screens);
  }
  return window.SetWindowPlacement(current_) ? 1 : 0;
}

void WindowPlacementStore::Apply(IPlacementWindow& window) {
  // Before any successful load there is no default, and the window is left untouched.
  if (haveDefault_) window.SetWindowPlacement(default_);
}

int WindowPlacementStore::Save(IPlacementWindow& window, const std::string& entry,
                               const std::string& section) {
  // A store saved before any load must not replace the user's override with 0.
  if (firstLoad_ == 1) ReadShowOverride(section);
  WindowPlacement now;
  now.length = kWindowPlacementSize;
  if (!window.GetWindowPlacement(now)) return 0;
  current_ = now;
  // Saved as it comes back, whole on its screen: a window that never reached
  // the screen still has the rectangle it was made with.
  current_.normalPosition = FitOntoScreens(now.normalPosition, window.GetScreens());
  // Returns 1 only when both the record and the override were written.
  if (!profile_.WriteProfileBinary(section, entry, EncodePlacement(current_))) return 0;
  // The override is written back on each save, so it must hold the user's value here: the one read
  // on the first load, or just above when saving before any load.
  return profile_.WriteProfileInt(section, "", showOverride_) ? 1 : 0;
}
