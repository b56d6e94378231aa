// How the file system tells two names apart: the identity of the file a name reaches, and
// the name in the form the file system compares names.
#pragma once
#include <string>

// The volume and file id of the existing file or folder a full path reaches, as opaque
// text; empty when it reaches none or cannot be asked. It is opened for its attributes
// only, sharing everything, so that no other program is kept from it.
std::string FileIdentity(const std::wstring& fullPath);

// A full path as the file system compares names, as opaque text: the identity of its
// folder and its last part in long form (the short name of an existing file replaced by its
// long name), upper-cased as the system folds names. The whole path so folded when its
// folder has no identity.
std::string ComparedName(const std::wstring& fullPath);
