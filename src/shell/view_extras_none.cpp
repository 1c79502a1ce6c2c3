// The shipped program's web view has nothing added to it.
#include "shell/view_extras.h"

namespace tarnwick {

void add_view_extras(WebKitWebView*) {}

}  // namespace tarnwick
