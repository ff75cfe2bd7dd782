#pragma once
// The doors to a file of the user's home or of our own folders there. Each one
// enters the home one real folder at a time and hands back what it opened; a
// later act goes through that descriptor, never through the path's text again.
//
// - UserFile: a file of the user's that the engine reads to decide what to offer
//   (recent items, login items, the Dock, browsers' lists, preferences) or
//   rewrites. Read only when it is a regular file of hers (or the system's, for a
//   reader that only decides); a rewrite goes beside its name and is renamed over
//   it only while the name still holds the file read. readDecidingAt reads by name
//   in a folder a walk already holds.
// - OwnFolder: one of our own folders in the home (settings, caches, working
//   copies, logs), made on the way when asked, never through a link.
// - FileReplace: writing a file whole into a folder already opened: beside its
//   name, then renamed over it; a file with more than one name is never written
//   in place.
// - The listing entry, DescriptorWalk::openListedFolder / listedEntries
//   (Corvath/util/DescriptorWalk.h): a folder a scan lists, opened from the home
//   or the Mac root through real folders only, so a place reached through a link
//   lists nothing.
//
// The path-text readers (PropertyList::read(path), readRegularFile(path),
// FileReplace::replaceFile(path), KeyedArchive by path) are for the program's own
// resources and the Mac tree's bundles, not for the home. Run as root for a user,
// the whole process is that user (Platform/Identity.h), so a path call in her home
// reaches only what she could reach herself.
#include "Platform/Doors/FileReplace.h"
#include "Platform/Doors/OwnFolder.h"
#include "Platform/Doors/UserFile.h"
