// Free helpers of the media-player managers and the panel: time texts, stream URLs, program
// starts and the artist and title of a "artist - title" text. They keep no state.
#pragma once

#include "afx/CString.h"

// "MM:SS" below an hour, "H:MM:SS" from one hour. Negative values, NaN, infinities and values
// from 2^63 give "00:00"; each truncated quotient keeps only its low 32 bits.
CString FormatSeconds(double seconds);

// 1 when the text begins, case-sensitively, with "mms://", "http://" or "uvox://"; else 0.
int IsStreamUrl(CString text);

// Starts the command line with CreateProcessW and lets the program run on its own; S_OK when it
// started. An empty line starts nothing; a failed start is traced.
int LaunchExecutable(CString commandLine);

// The command line that starts `executable` (a full path) with one argument, or with none when
// the argument is empty, both quoted as the C runtime splits them. Quotes in the path are
// dropped. A relative or empty path, or an argument holding a quote or a control character,
// gives an empty line, which LaunchExecutable refuses.
CString MakeCommandLine(CString executable, CString argument);

// Occurrences of the pattern, overlapping ones included; an empty pattern occurs 0 times.
int CountOccurrences(CString text, CString pattern);

// Splits "artist - title" (or "artist-title") into its trimmed parts; a text without exactly one
// separator is all title. E_FAIL, leaving both outputs alone, for an empty text.
int SplitArtistTitle(CString text, CString& artist, CString& title);
