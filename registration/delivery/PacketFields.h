// The field payload: for each field its four code bytes, ':', the value in UTF-8 and a NUL, ended
// by the entry "ZZZZ::" and a NUL. The e-mail and printed channels use it as a byte container too.
#pragma once

#include "win/types.h"

class Displayer;
class FieldList;
class Packet;

// Writing: leaves out codes that begin with a lower-case ASCII letter.
constexpr int kFieldsSkipLowerCase = 1;
// Writing: leaves out codes that begin with '_'.
constexpr int kFieldsSkipUnderscore = 2;
// Reading: skips codes that begin with ';', '_' or a lower-case ASCII letter.
constexpr int kFieldsSkipPrivate = 1;

// Appends the list's fields in order, then the end entry; nothing without a packet or a list.
void WriteFieldsToPacket(Packet* packet, const FieldList* list, int flags);
// Empties the list and sets it from the entries after the header, up to "ZZZZ" or the end of the
// payload (nothing past the used length is read); each entry taken is also written to the
// displayer as "< CODE >  value".
void ReadFieldsFromPacket(Packet* packet, Displayer* displayer, FieldList* list, int flags);
