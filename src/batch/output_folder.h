#pragma once
// Where the finished photos go: the output folder proposed from a photo folder,
// and the folder a path dropped onto the output field stands for.

#include <optional>
#include <string>
#include <vector>
#include <string_view>

namespace kov {

// The path with the separator appended unless it already ends in one (a path of
// 2048 bytes or more never counts as ending in one).
std::string withTrailingSeparator(std::string_view path);

// The folder part of the photo folder (through its last separator), then the
// prefix, then the name after that separator. A photo folder that ends in the
// separator gives a sub-folder named by the prefix ("/p/Event/" -> "/p/Event/TA");
// one without gives a sibling ("/p/Event" -> "/p/TAEvent").
std::string proposedOutputFolder(std::string_view photoFolder, std::string_view prefix);

// A path dropped onto the output field: that folder when it is one, otherwise
// the folder holding the dropped item; either with a trailing separator.
std::string droppedOutputFolder(std::string_view path);

// Removes the temporary files a killed run left in the folders this run writes into: the
// output folder and, for photos in sub-folders, their mirrors below it; nothing beyond them.
int removeStaleOutputTemporaries(const std::string& outputFolder, const std::string& photoFolder,
                                 const std::vector<std::string>& photos);

// The refusal of an output folder that is the photo folder itself, also through a link
// (every output would replace its photo): the message with the folder; nothing otherwise.
// Nothing is made or written.
std::optional<std::string> photoFolderAsOutput(const std::string& outputFolder,
                                               const std::string& photoFolder);

// Why photos of `photoFolder` cannot be saved into the output folder, made here when
// missing: it is the photo folder, or it cannot be made or cannot be written (the message
// with the path and the reason); nothing when it can. Said once before a run instead of
// after computing each photo.
std::optional<std::string> unusableOutputFolder(const std::string& folder,
                                                const std::string& photoFolder);

}  // namespace kov
