#pragma once
// The plain-function file layer in one include: records and lists, walks,
// universal binaries, junk locations and the toolbox.
#include "Corvath/mac_file/arch_info.h"
#include "Corvath/mac_file/file_list.h"
#include "Corvath/mac_file/file_traverse.h"
#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Corvath/mac_file/utility/utility.h"
