#pragma once
// The plain-function file layer in one include: records and lists, walks,
// universal binaries, junk locations and the toolbox.
#include "mac_file/arch_info.h"
#include "mac_file/file_list.h"
#include "mac_file/file_traverse.h"
#include "mac_file/find_user_cache/find_user_cache.h"
#include "mac_file/utility/utility.h"
