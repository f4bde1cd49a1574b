/*
 * Turns the built-in table of archive entries into a list and measures its longest path.
 */
#include "app/steps/payload_entry_list.h"

#include <algorithm>
#include <iterator>

#include "payload_entries.h"

namespace lumora {

std::vector<Text> PayloadEntryList() {
  return std::vector<Text>(std::begin(kPayloadEntries), std::end(kPayloadEntries));
}

size_t LongestPayloadEntry() {
  size_t longest = 0;
  // Text::size gives the length; an empty table would give 0.
  for (const char* entry : kPayloadEntries) longest = std::max(longest, Text(entry).size());
  return longest;
}

}  // namespace lumora
