// How the file system tells two names apart: the identity of the file a name reaches, and
// the name in the form the file system compares names.
#pragma once
#include "core/batch_names.h"

#include <map>
#include <string>

// What the file system told of the folders already asked about, by their spelling, so that
// each is asked once (asking for a volume's serial number is slow).
struct FolderFacts {
    std::string volume;   // the serial number of the folder's volume, as text
    std::string identity; // the volume and the folder's own id, as text
};
using FolderCache = std::map<std::wstring, FolderFacts>;

// The keys of a full path, as opaque text (see NameKey): the volume and id of the existing
// file it reaches, if any (opened for its attributes only, sharing everything, so that no
// other program is kept from it); and the identity of its folder with its last part in
// long form (the short name of an existing file replaced by its long name), upper-cased as
// the system folds names, or the whole path so folded when its folder has no identity.
NameKey NameKeyOf(const std::wstring& fullPath, FolderCache& folders);
