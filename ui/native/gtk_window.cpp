#include "ui/native/gtk_window.h"

#include <gtk/gtk.h>

namespace ui::native {}  // namespace ui::native
