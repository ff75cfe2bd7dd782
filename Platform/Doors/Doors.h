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
//   in a folder a walk already holds. readDeciding / openDeciding take a file of
//   the home shown or read in parts (a picture, a preview, a digest, a movie's
//   frames) under the same rule.
// - OwnFolder: one of our own folders in the home (settings, caches, working
//   copies, logs, feeds), made on the way when asked, never through a link;
//   readFile and replaceFile read and write a file of ours in it.
// - FileReplace: writing a file whole into a folder already opened: beside its
//   name, then renamed over it; a file with more than one name is never written
//   in place.
// - The listing entry, DescriptorWalk::openListedFolder / listedEntries
//   (Corvath/util/DescriptorWalk.h): a folder a scan lists, opened from the home
//   or the Mac root through real folders only, so a place reached through a link
//   lists nothing.
//
// The path-text calls are named for what they may reach: readResource,
// openResource, PropertyList::readResource / readResourceDictionary /
// writeResource, FileReplace::replaceResource, KeyedArchive::archiveResource /
// unarchiveResource. They are for a bundle's own resources (ours, an
// application's) and the system's files, never for the home: there, each act
// goes through one of the doors above. Run as root for a user, the whole
// process is that user besides (Platform/Identity.h).
#include "Platform/Doors/FileReplace.h"
#include "Platform/Doors/OwnFolder.h"
#include "Platform/Doors/UserFile.h"
