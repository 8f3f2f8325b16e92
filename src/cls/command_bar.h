#pragma once
// ClsCommandBar: the class editor's command bar, the view's command bar as
// it is (ViewCommandBar: the mode's name or a refusal, the pending keys, the
// command line), made over a class context. It adds nothing, so it is the
// view's type under the kind's name.

#include "view/command_bar.h"

namespace velkaro {

using ClsCommandBar = ViewCommandBar;

} // namespace velkaro
