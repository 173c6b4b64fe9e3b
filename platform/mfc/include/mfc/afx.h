#pragma once
// The user services: message boxes, resources, windows, dialogs and their controls.

#include <mfc/animate.h>
#include <mfc/application.h>
#include <mfc/button.h>
#include <mfc/combobox.h>
#include <mfc/cursor.h>
#include <mfc/ddx.h>
#include <mfc/dialog.h>
#include <mfc/edit.h>
#include <mfc/filedialog.h>
#include <mfc/font.h>
#include <mfc/imagelist.h>
#include <mfc/menu.h>
#include <mfc/messagebox.h>
#include <mfc/messages.h>
#include <mfc/progress.h>
#include <mfc/resource_module.h>
#include <mfc/resources.h>
#include <mfc/static.h>
#include <mfc/styles.h>
#include <mfc/treectrl.h>
#include <mfc/types.h>
#include <mfc/winapp.h>
#include <mfc/window.h>
