#include "ui/native/gtk_controls.h"

#include <gtk/gtk.h>

namespace ui::native {}  // namespace ui::native
