#pragma once
// The window-less user services: message boxes and resources.

#include <mfc/messagebox.h>
#include <mfc/resource_module.h>
#include <mfc/resources.h>
#include <mfc/types.h>
#include <mfc/winapp.h>
#include <mfc/window.h>
