#pragma once
// The operations of App that the page may call, under their full names
// "main.App.<Name>". The shell's hooks are not among them.

#include "app/app.hpp"
#include "shell/bindings.hpp"

namespace velmarin {

// Registers exactly the page operations of `app`, which must outlive
// `bindings`.
void bindApp(shell::Bindings& bindings, App& app);

}  // namespace velmarin
