// The process's global interface table (one object for the whole process).
#pragma once

#include "lxcom/interfaces.h"

namespace lxcom::detail {
IGlobalInterfaceTable& global_interface_table();
}
