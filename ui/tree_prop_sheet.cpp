// The tree property sheet: page tree, caption band, page enabling and the
// resizable variant with its splitter and hook.
#include "ui/tree_prop_sheet.h"

#include <fmt/printf.h>
#include <wx/settings.h>

#include <algorithm>

#include "ui/focus_ring.h"
#include "ui/registered_message.h"
#include "ui/tree_prop_sheet_hook.h"

namespace TreePropSheet {

namespace {

// Passes the byte length, so the UTF-8 text need not be NUL-terminated.
wxString ToWx(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

// The result holds insets, not a size: x and y are the left and top distances, width and height
// the right and bottom ones. Inner (10,30,100,50) in outer (0,0,120,90) gives (10,30,10,10).
wxRect Offsets(const wxRect& inner, const wxRect& outer) {
  return {inner.x - outer.x, inner.y - outer.y, outer.GetRight() - inner.GetRight(),
          outer.GetBottom() - inner.GetBottom()};
}

// Holds the refill lock while it lives.
class Lock {
 public:
  // Handlers test refillLock_ > 0 to ignore tree events that the sheet causes itself. Because it
  // is a counter, nested locks stack and the lock lifts only when the outermost one ends.
  explicit Lock(int& counter) : counter_(counter) { ++counter_; }
  ~Lock() { --counter_; }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  int& counter_;
};

// Depth-first; only items with children are expanded.
void ExpandAll(wxTreeCtrl* tree, const wxTreeItemId& parent) {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
       child = tree->GetNextChild(parent, cookie)) {
    if (tree->ItemHasChildren(child)) {
      tree->Expand(child);
      ExpandAll(tree, child);
    }
  }
}

// Pre-order visit of every descendant of parent; parent itself is not passed to f.
template <class F>
void ForEachItem(wxTreeCtrl* tree, const wxTreeItemId& parent, const F& f) {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
       child = tree->GetNextChild(parent, cookie)) {
    f(child);
    ForEachItem(tree, child, f);
  }
}

}  // namespace

const ui::MapRow<CTreePropSheetBase> CTreePropSheetBase::kMessageMap[] = {
    ui::OnWmDestroy(&CTreePropSheetBase::OnDestroyWindows),
    ui::OnEvent(wxEVT_TREE_SEL_CHANGING, kPageTreeId, &CTreePropSheetBase::OnSelChanging),
    ui::OnEvent(wxEVT_TREE_SEL_CHANGED, kPageTreeId, &CTreePropSheetBase::OnSelChanged),
    ui::OnEvent(wxEVT_CONTEXT_MENU, wxID_ANY, &CTreePropSheetBase::OnContextMenu),
    ui::OnEvent(wxEVT_HELP, wxID_ANY, &CTreePropSheetBase::OnHelp),
    ui::OnRegisteredMessage(&WMU_TPS_ENABLEPAGE, &CTreePropSheetBase::OnEnablePageMessage),
};

CTreePropSheetBase::CTreePropSheetBase(const std::string& caption, wxWindow* parent, int selectPage)
    : CPropertySheet(caption, parent, selectPage) {
  // Routes the rows of kMessageMap to this sheet.
  ui::BindMessageMap(this, kMessageMap);
}

CTreePropSheetBase::~CTreePropSheetBase() = default;

// Returns false once the window exists, because the layout is fixed by then. Caption and image
// options are taken only when tree view is on; otherwise their earlier values stay.
bool CTreePropSheetBase::SetTreeOptions(bool treeView, bool pageCaption, bool treeImages) {
  if (IsWindowCreated()) return false;
  treeView_ = treeView;
  if (treeView) {
    pageCaption_ = pageCaption;
    treeImages_ = treeImages;
  }
  return true;
}

bool CTreePropSheetBase::SetTreeWidth(int width) {
  if (IsWindowCreated()) return false;
  treeWidth_ = width;
  return true;
}

// itemText fills the printf-style format. If fmt throws format_error, the format is shown
// unchanged.
std::string CTreePropSheetBase::FormatEmptyPageText(const std::string& format,
                                                    const std::string& itemText) const {
  try {
    return fmt::sprintf(format, itemText);
  } catch (const fmt::format_error&) {
    return format;  // a message with other placeholders is shown as it is
  }
}

CTreePropSheetTreeCtrl* CTreePropSheetBase::NewPageTreeControl() { return new CTreePropSheetTreeCtrl(); }

CPropPageFrame* CTreePropSheetBase::NewPageFrame() { return new CPropPageFrameEx(); }

// The pageEnabled callback lets tree navigation ask this sheet which pages are enabled.
ui::SelectRules CTreePropSheetBase::Rules() const {
  ui::SelectRules rules;
  rules.skipEmptyItems = skipEmptyItems_;
  rules.blockDisabledPages = blockDisabled_;
  rules.pageEnabled = [this](int page) { return IsPageEnabled(GetPage(page)); };
  return rules;
}

// A page never passed to EnablePage counts as enabled.
bool CTreePropSheetBase::IsPageEnabled(const ui::CPropertyPage* page) const {
  const auto it = enabled_.find(page);
  return it == enabled_.end() || it->second;
}

// The page area is the frame window's rectangle shrunk by the insets in pageOffsets_. Until a
// frame window exists, the base sheet's rectangle is used.
wxRect CTreePropSheetBase::GetPageRect() const {
  if (frame_ == nullptr || frame_->GetFrameWindow() == nullptr) return CPropertySheet::GetPageRect();
  const wxRect f = frame_->GetFrameWindow()->GetRect();
  return {f.x + pageOffsets_.x, f.y + pageOffsets_.y, f.width - pageOffsets_.x - pageOffsets_.width,
          f.height - pageOffsets_.y - pageOffsets_.height};
}

// Only children that are not top-level windows are shifted.
void CTreePropSheetBase::MoveChildren(int dx, int dy) {
  for (wxWindow* child : GetChildren()) {
    if (!child->IsTopLevel()) child->Move(child->GetPosition() + wxPoint(dx, dy));
  }
}

bool CTreePropSheetBase::OnInitDialog() {
  const bool treeMode = treeView_ && !IsWizard();
  // Wizards and sheets without tree view keep the plain tab layout.
  if (!treeMode) return CPropertySheet::OnInitDialog();
  treeImageList_ = std::make_unique<wxImageList>(16, 16, true, 1);
  ui::CTabStrip* tabs = GetTabControl();
  BuildTabImages();

  // Windows are drawn in the order they were made: the frame and the tree
  // come before the pages, which lie on the frame.
  tabs->Hide();
  tabs->Disable();
  const wxRect r = tabs->GetRect();
  // Pages keep the place the tab strip gives them, now inside the frame.
  pageOffsets_ = Offsets(CPropertySheet::GetPageRect(), r);
  const wxSize size = GetClientSize();
  // The dialog grows by treeWidth_ and everything shifts right to free a column on the left. The
  // tree takes that column less treeGap_, and the frame takes the tab strip's rectangle moved
  // right.
  SetClientSize(size.x + treeWidth_, size.y);
  MoveChildren(treeWidth_, 0);
  treeRect_ = wxRect(r.x, r.y, treeWidth_ - treeGap_, r.height);
  wxRect frameRect(r.x + treeWidth_, r.y, r.width, r.height);
  const int captionHeight = tabs->GetItemHeight();
  if (!pageCaption_) {
    // No band: the frame starts where the pages do, and everything moves up.
    frameRect.y += captionHeight;
    frameRect.height -= captionHeight;
    pageOffsets_.y -= captionHeight;
    MoveChildren(0, -captionHeight);
    // The two shifts cancel, so the frame stays at r.y and only loses the band's height. The
    // children, the tree and the dialog shrink by the same captionHeight.
    frameRect.y -= captionHeight;
    treeRect_.height -= captionHeight;
    const wxSize now = GetClientSize();
    SetClientSize(now.x, now.y - captionHeight);
  }
  // Subclasses learn the layout here before the frame and tree exist; the resizable sheet creates
  // its splitter at this point, so the splitter is made first.
  OnTreeLayoutKnown(treeRect_, frameRect);

  auto* frame = NewPageFrame();
  frame_ = frame;
  frame->CreateFrameWindow(frameRect, this, 0xFFFF);
  frame->SetCaptionVisible(pageCaption_);
  frame->SetCaptionHeight(captionHeight);

  // Both the frame and the tree come from overridable factories.
  tree_ = NewPageTreeControl();
  tree_->Create(
      this, ui::WxId(kPageTreeId), treeRect_.GetPosition(), treeRect_.GetSize(),
      wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN | wxWANTS_CHARS);
  tree_->SetName("PageTree");
  if (treeImages_) tree_->SetImageList(treeImageList_.get());
  tree_->Bind(wxEVT_KEY_DOWN, &CTreePropSheetBase::OnTreeKeyDown, this);
  // The tree comes first in the tab order.
  tree_->MoveBeforeInTabOrder(GetChildren().GetFirst()->GetData());
  ui::ShowFocusRing(tree_);
  CentreOnParentFramed();

  // The start page is shown before the tree is built so that RebuildPageTree can select its item.
  ShowStartPage();
  RebuildPageTree();
  return true;
}

// The first pass collects icons of pages with PSP_USEHICON and a valid icon. If an Add fails, the
// function returns and the list is freed; with no icons the tabs stay as they are. The second pass
// numbers icon pages in the same order, so if pages 0 and 2 have icons they get images 0 and 1 and
// page 1 gets -1.
void CTreePropSheetBase::BuildTabImages() {
  auto images = std::make_unique<wxImageList>(16, 16, true, 1);
  bool any = false;
  for (int i = 0; i < GetPageCount(); ++i) {
    const ui::CPropertyPage* page = GetPage(i);
    if (!(page->PageFlags() & ui::PSP_USEHICON) || !page->GetIcon().IsOk()) continue;
    if (images->Add(page->GetIcon()) < 0) return;  // a failing list is dropped
    any = true;
  }
  if (!any) return;
  int next = 0;
  ui::CTabStrip* tabs = GetTabControl();
  std::vector<int> imageOf(GetPageCount(), -1);
  for (int i = 0; i < GetPageCount(); ++i) {
    const ui::CPropertyPage* page = GetPage(i);
    if ((page->PageFlags() & ui::PSP_USEHICON) && page->GetIcon().IsOk()) imageOf[i] = next++;
  }
  tabs->DeleteAllItems();
  for (int i = 0; i < GetPageCount(); ++i) tabs->InsertItem(i, GetPage(i)->GetCaption(), imageOf[i]);
  tabs->SetCurSel(GetActiveIndex());
  // The new list's ownership is released to the tab strip, and the pointer SetImageList returns is
  // deleted.
  delete tabs->SetImageList(images.release());
}

void CTreePropSheetBase::RefillPageTree() {
  // Deleting and adding items fires selection events, which the lock makes the handlers ignore.
  Lock lock(refillLock_);
  tree_->DeleteAllItems();
  const wxTreeItemId root = tree_->AddRoot("");
  ui::CTabStrip* tabs = GetTabControl();
  if (treeImages_ && treeImageList_ != nullptr) {
    // Copied from the tab list in order, so a tab's image index is also valid in the tree's list.
    treeImageList_->RemoveAll();
    if (wxImageList* tabImages = tabs->GetImageList()) {
      for (int i = 0; i < tabImages->GetImageCount(); ++i) treeImageList_->Add(tabImages->GetIcon(i));
    }
  }
  const COLORREF grey = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
  for (int i = 0; i < tabs->GetItemCount(); ++i) {
    const wxTreeItemId item = CreatePageTreeItem(tabs->GetItemText(i), root);
    tree_->SetPage(item, i);
    if (treeImages_ && treeImageList_ != nullptr) {
      const int image = tabs->GetItemImage(i);
      // An index outside the tree's list becomes -1, meaning no image.
      const int shown = image >= 0 && image < treeImageList_->GetImageCount() ? image : -1;
      tree_->SetItemImage(item, shown);
      tree_->SetItemImage(item, shown, wxTreeItemIcon_Selected);
    }
    // Pages disabled before the rebuild are greyed again.
    if (!IsPageEnabled(GetPage(i))) {
      ui::SendRegisteredMessage(tree_, WMU_TPS_ENABLETREEITEM, CTreePropSheetTreeCtrl::HandleOf(item), grey);
    }
  }
}

// Walks the caption path level by level, reusing a child with the same text and else appending one
// marked page -1. The deepest item is returned for the caller to assign its page. Two tabs with
// the same full path land on one item, and the later page's index overwrites the earlier one.
wxTreeItemId CTreePropSheetBase::CreatePageTreeItem(const std::string& caption, const wxTreeItemId& root) {
  wxTreeItemId parent = root;
  for (const std::string& level : ui::SplitCaptionPath(caption)) {
    const wxString text = ToWx(level);
    wxTreeItemId found;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree_->GetFirstChild(parent, cookie); child.IsOk();
         child = tree_->GetNextChild(parent, cookie)) {
      if (tree_->GetItemText(child) == text) {
        found = child;
        break;
      }
    }
    if (!found.IsOk()) {
      found = tree_->AppendItem(parent, text);
      tree_->SetPage(found, -1);
    }
    parent = found;
  }
  return parent;
}

void CTreePropSheetBase::SelectActivePageItem() {
  if (tree_ == nullptr || GetActiveIndex() < 0) return;
  const ui::PageTree::Item item = ui::FindPageItem(tree_->Model(), GetActiveIndex());
  // 0 means no tree item carries the active page.
  if (item == 0) return;
  // The lock keeps this programmatic selection from re-entering OnSelChanging and switching pages
  // again.
  Lock lock(refillLock_);
  tree_->SelectItem(CTreePropSheetTreeCtrl::ItemOf(item));
}

void CTreePropSheetBase::UpdateCaption() {
  if (tree_ == nullptr || frame_ == nullptr) return;
  const wxTreeItemId item = tree_->GetSelection();
  const std::string text = item.IsOk() ? tree_->GetItemText(item).utf8_string() : std::string();
  wxWindow* page = GetCurrentPageWindow();
  // When no page is visible, the frame shows the empty-page message filled with the selected
  // item's text.
  if (page == nullptr || !page->IsShown()) frame_->SetMessageText(FormatEmptyPageText(emptyPageText_, text));
  if (!frame_->IsCaptionVisible()) return;
  wxIcon icon;
  // With tree images, the icon comes from the tree's list; otherwise it comes from the tab strip's
  // image for the item's page.
  if (treeImages_ && treeImageList_ != nullptr && item.IsOk()) {
    const int image = tree_->GetItemImage(item);
    if (image >= 0 && image < treeImageList_->GetImageCount()) icon = treeImageList_->GetIcon(image);
  } else if (page != nullptr && GetTabControl()->GetImageList() != nullptr) {
    const int image = GetTabControl()->GetItemImage(tree_->PageOf(item));
    wxImageList* list = GetTabControl()->GetImageList();
    if (image >= 0 && image < list->GetImageCount()) icon = list->GetIcon(image);
  }
  frame_->SetCaption(text, icon);
}

bool CTreePropSheetBase::SetActivePage(int index) { return CPropertySheet::SetActivePage(index); }

void CTreePropSheetBase::OnActivePageChanged() {
  // During a refill nothing happens here, because RebuildPageTree selects and updates the caption
  // itself at the end.
  if (tree_ == nullptr || refillLock_ > 0) return;
  SelectActivePageItem();
  UpdateCaption();
}

void CTreePropSheetBase::OnPageListChanged() {
  if (tree_ != nullptr) RebuildPageTree();
}

void CTreePropSheetBase::RebuildPageTree() {
  // Freezing hides the flicker of the refill and expansion. The caption is updated after Thaw.
  tree_->Freeze();
  RefillPageTree();
  if (autoExpand_) ExpandAll(tree_, tree_->GetRootItem());
  SelectActivePageItem();
  tree_->Thaw();
  tree_->Refresh();
  UpdateCaption();
}

void CTreePropSheetBase::OnSelChanging(wxTreeEvent& event) {
  // Events raised while the lock is held are the sheet's own and pass unchecked.
  if (refillLock_ > 0 || tree_ == nullptr) return;
  // The lock keeps a redirecting SelectItem from re-entering this handler.
  Lock lock(refillLock_);
  const ui::PageTree& model = tree_->Model();
  const ui::SelectRules rules = Rules();
  const ui::PageTree::Item item = CTreePropSheetTreeCtrl::HandleOf(event.GetItem());
  const int page = tree_->PageOf(event.GetItem());
  auto selectInstead = [&] {
    if (const ui::PageTree::Item next = ui::FirstSelectableAfter(model, item, rules)) {
      tree_->SelectItem(CTreePropSheetTreeCtrl::ItemOf(next));
      UpdateCaption();
    }
    // The original change is vetoed even when a replacement was selected, since that selection
    // already happened.
    event.Veto();
  };
  // An unselectable page item redirects to the next selectable item, and a selectable one
  // activates its page; if the page refuses, the change is vetoed. A group item (page -1) that the
  // rules call selectable redirects instead. Any other group item hides the current page, leaving
  // the frame empty, and is vetoed if hiding fails.
  if (page >= 0) {
    if (!ui::IsSelectable(model, item, rules)) {
      selectInstead();
    } else if (!CPropertySheet::SetActivePage(page)) {
      event.Veto();
    }
  } else if (ui::IsSelectable(model, item, rules)) {
    selectInstead();
  } else if (!HideCurrentPage()) {
    event.Veto();
  }
  // Focus returns to the tree whatever the outcome.
  tree_->SetFocus();
}

void CTreePropSheetBase::OnTreeKeyDown(wxKeyEvent& event) {
  // Only a tree that skips its empty items steers the arrow keys itself.
  const int key = event.GetKeyCode();
  const bool arrow = key == WXK_LEFT || key == WXK_RIGHT || key == WXK_UP || key == WXK_DOWN;
  if (!skipEmptyItems_ || !arrow || event.HasAnyModifiers()) {
    event.Skip();
    return;
  }
  // Arrow keys handled here are never skipped, so the tree's default movement does not also run.
  const wxTreeItemId selected = tree_->GetSelection();
  if (!selected.IsOk()) return;
  const ui::PageTree& model = tree_->Model();
  const ui::PageTree::Item item = CTreePropSheetTreeCtrl::HandleOf(selected);
  auto select = [this](ui::PageTree::Item target) {
    if (target != 0) tree_->SelectItem(CTreePropSheetTreeCtrl::ItemOf(target));
  };
  // Left collapses an expanded item, else jumps to the nearest ancestor that has a page.
  if (key == WXK_LEFT) {
    if (tree_->IsExpanded(selected)) {
      tree_->Collapse(selected);
      return;
    }
    for (ui::PageTree::Item up = model.Parent(item); up != 0; up = model.Parent(up)) {
      if (model.PageOf(up) >= 0) return select(up);
    }
  } else if (key == WXK_RIGHT) {
    if (tree_->ItemHasChildren(selected) && !tree_->IsExpanded(selected)) {
      tree_->Expand(selected);
      return;
    }
    for (ui::PageTree::Item down = model.FirstChild(item); down != 0; down = model.FirstChild(down)) {
      if (model.PageOf(down) >= 0) return select(down);
    }
  } else {
    // Up and Down go to the next selectable item in that direction.
    select(ui::NextSelectable(model, item, key == WXK_DOWN, Rules()));
  }
}

void CTreePropSheetBase::OnSelChanged(wxTreeEvent& event) {
  // Skipped first so other handlers still see the event. Inside a refill the caption is left for
  // RebuildPageTree.
  event.Skip();
  if (refillLock_ == 0) UpdateCaption();
}

void CTreePropSheetBase::OnContextMenu(wxContextMenuEvent& event) {
  const wxObject* source = event.GetEventObject();
  // Context menus from the tree or the frame window are swallowed; all others go on.
  if (tree_ != nullptr && source == tree_) return;
  if (frame_ != nullptr && source == frame_->GetFrameWindow()) return;
  event.Skip();
}

void CTreePropSheetBase::OnHelp(wxHelpEvent& event) {
  wxWindow* page = GetCurrentPageWindow();
  // Help is forwarded to the current page with that page as the event object. An event already
  // coming from the page is skipped, so it is not forwarded again.
  if (page == nullptr || event.GetEventObject() == page) {
    event.Skip();
    return;
  }
  wxHelpEvent forwarded(event);
  forwarded.SetEventObject(page);
  page->GetEventHandler()->ProcessEvent(forwarded);
}

bool CTreePropSheetBase::IsDialogMessageHook(const wxKeyEvent& key) {
  if (tree_ == nullptr) return CPropertySheet::IsDialogMessageHook(key);
  // 0 means the key is not a page-switching key, and the dialog handles it normally.
  const int direction = PageKeyDirection(key);
  if (direction == 0) return false;
  const bool forward = direction > 0;
  const ui::PageTree::Item current = CTreePropSheetTreeCtrl::HandleOf(tree_->GetSelection());
  const ui::PageTree::Item next = ui::NextSelectable(tree_->Model(), current, forward, Rules());
  if (next != 0 && next != current) tree_->SelectItem(CTreePropSheetTreeCtrl::ItemOf(next));
  // A page key is always consumed, even when no other item can be selected.
  return true;
}

bool CTreePropSheetBase::EnablePage(ui::CPropertyPage* page, bool enable) {
  const int index = GetPageIndex(page);
  if (index < 0) return false;
  // Disabling the active page of a live sheet first tries to move away from it.
  if (!enable && IsWindowCreated() && index == GetActiveIndex()) {
    // The page goes out of reach: another page is shown first, if any can be.
    if (tree_ != nullptr) {
      const ui::PageTree::Item current = ui::FindPageItem(tree_->Model(), index);
      ui::SelectRules rules = Rules();
      const auto othersOnly = rules.pageEnabled;
      // Counts this page as disabled already, so navigation cannot land on it.
      rules.pageEnabled = [&](int p) { return p != index && othersOnly(p); };
      const ui::PageTree::Item next = ui::NextSelectable(tree_->Model(), current, true, rules);
      if (next != current && next != 0) tree_->SelectItem(CTreePropSheetTreeCtrl::ItemOf(next));
    } else {
      // Without a tree, later pages are tried cyclically: with 4 pages and index 3, the order is
      // 0, 1, 2.
      for (int step = 1; step < GetPageCount(); ++step) {
        const int other = (index + step) % GetPageCount();
        if (IsPageEnabled(GetPage(other)) && SetActivePage(other)) break;
      }
    }
    // If the page is still active and shown, nothing is recorded and the call fails.
    if (GetActiveIndex() == index && GetCurrentPageWindow() != nullptr) return false;
  }
  enabled_[page] = enable;
  if (wxWindow* window = page->GetWindow()) window->Enable(enable);
  if (tree_ != nullptr) {
    // Every item is recoloured, since the page may sit under any path.
    ForEachItem(tree_, tree_->GetRootItem(), [this](const wxTreeItemId& item) { UpdateItemColour(item); });
    tree_->Refresh();
  }
  return true;
}

void CTreePropSheetBase::UpdateItemColour(const wxTreeItemId& item) {
  const int page = tree_->PageOf(item);
  // Group items (page -1) keep their colour.
  if (page < 0) return;
  const COLORREF colour = IsPageEnabled(GetPage(page))
                              ? tree_->TextColour()
                              : ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
  ui::SendRegisteredMessage(tree_, WMU_TPS_ENABLETREEITEM, CTreePropSheetTreeCtrl::HandleOf(item), colour);
}

ui::LRESULT CTreePropSheetBase::OnEnablePageMessage(ui::WPARAM wParam, ui::LPARAM lParam) {
  // wParam carries the page pointer and a nonzero lParam means enable. The message returns 1
  // whether or not EnablePage succeeded.
  EnablePage(reinterpret_cast<ui::CPropertyPage*>(wParam), lParam != 0);
  return 1;
}

void CTreePropSheetBase::OnDestroyWindows() {
  if (tree_ != nullptr) tree_->Destroy();
  if (frame_ != nullptr) {
    wxWindow* window = frame_->GetFrameWindow();
    // The frame object is deleted only when its window is a separate object. When the frame is
    // that window, Destroy handles both.
    if (window != dynamic_cast<wxWindow*>(frame_)) delete frame_;  // a frame drawn on a window of its own
    if (window != nullptr) window->Destroy();
  }
  // Cleared so that later handlers hit their null guards.
  tree_ = nullptr;
  frame_ = nullptr;
  treeImageList_.reset();
}

// ---- the resizable tree sheet

CTreePropSheetEx::CTreePropSheetEx(const std::string& caption, wxWindow* parent, int selectPage)
    : CTreePropSheetBase(caption, parent, selectPage) {
  SetSheetFlags(SheetFlags() & ~ui::PSH_HASHELP);
}

// The resize hook is released first, before the rest of the sheet is torn down.
CTreePropSheetEx::~CTreePropSheetEx() { hook_.reset(); }

void CTreePropSheetEx::SetTreeResizable(bool resizable) {
  treeResizable_ = resizable;
  // Can change at any time; an existing splitter takes the new drag setting at once.
  if (splitter_ != nullptr) splitter_->SetDragAllowed(resizable);
}

bool CTreePropSheetEx::SetSheetResizable(bool resizable) {
  if (IsWindowCreated()) return false;
  sheetResizable_ = resizable;
  return true;
}

// Before creation the width is only stored. Afterwards it applies only to a resizable sheet with a
// splitter: the tree pane takes width and the frame the rest. Panes of 150+450 and width 200 give
// 200 and 400; a width over the total leaves the frame 0.
bool CTreePropSheetEx::SetTreeWidth(int width) {
  if (width < 0) return false;
  if (!IsWindowCreated()) return CTreePropSheetBase::SetTreeWidth(width);
  if (!sheetResizable_ || splitter_ == nullptr) return false;
  const ui::SplitterModel& model = splitter_->Model();
  const int total = model.PaneSize(0) + model.PaneSize(1);
  splitter_->SetPaneSizes({width, std::max(0, total - width)});
  return true;
}

uint32_t CTreePropSheetEx::WindowStyleBits() const {
  return sheetResizable_ ? ui::kDialogDefault | ui::kDialogResizable : ui::kDialogDefault;
}

CTreePropSheetSplitter* CTreePropSheetEx::NewSplitter() {
  return new CTreePropSheetSplitter(2, true, {treeMinimum_, frameMinimum_}, splitterBarWidth_);
}

std::unique_ptr<CTreePropSheetResizableLibHook> CTreePropSheetEx::NewResizeHook() {
  return std::make_unique<CTreePropSheetResizableLibHook>(this);
}

void CTreePropSheetEx::OnTreeLayoutKnown(const wxRect& treeRect, const wxRect& frameRect) {
  // Only a resizable sheet gets a splitter; it spans the tree and the frame.
  if (!sheetResizable_) return;
  splitter_ = NewSplitter();
  splitter_->Create(this, treeRect.Union(frameRect), kSplitterId);
}

bool CTreePropSheetEx::OnInitDialog() {
  // The base result is ignored; without a splitter or a tree there is nothing more to set up.
  CTreePropSheetBase::OnInitDialog();
  if (splitter_ == nullptr || GetPageTreeControl() == nullptr) return true;
  wxWindow* tree = GetPageTreeControl();
  wxWindow* frame = GetFrameControl()->GetFrameWindow();
  const std::vector<int> widths{tree->GetSize().x, frame->GetSize().x};  // before the panes move
  splitter_->SetPane(0, tree);
  splitter_->SetPane(1, frame);
  splitter_->SetPaneSizes(widths);
  // The tree pane stays frozen unless treeScales_ is set.
  splitter_->SetFrozenPanes({!treeScales_, false});
  splitter_->SetLiveUpdate(liveSplitter_);
  splitter_->SetDragAllowed(treeResizable_);
  // Pages are laid out again each time the panes move.
  splitter_->onPanesMoved = [this] { PlacePages(); };

  hook_ = NewResizeHook();
  hook_->Attach();
  // A limit is set only when one of its components is non-negative. The minimum width is at least
  // both pane minimums plus the bar, and the maximum is raised to at least the minimum, so min
  // width 400 and max 300 give max 400.
  if (minSize_.x >= 0 || minSize_.y >= 0) {
    const SIZE min{std::max(treeMinimum_ + frameMinimum_ + splitterBarWidth_, minSize_.x), minSize_.y};
    hook_->SetMinTrack(min);
    if (maxSize_.x >= 0 || maxSize_.y >= 0) {
      hook_->SetMaxTrack(SIZE{std::max(maxSize_.x, min.cx), std::max(maxSize_.y, min.cy)});
    }
  } else if (maxSize_.x >= 0 || maxSize_.y >= 0) {
    hook_->SetMaxTrack(SIZE{maxSize_.x, maxSize_.y});
  }
  hook_->PushTrackLimits();
  return true;
}

}  // namespace TreePropSheet
