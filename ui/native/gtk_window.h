#pragma once

class wxWindow;

namespace ui::native {}  // namespace ui::native
