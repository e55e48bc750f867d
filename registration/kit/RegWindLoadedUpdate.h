// Thrown by the wizard controller's AddPage when the first page has made it load a downloaded
// page script in place of the one being read: the reader abandons the old script at once.
#pragma once

struct RegWindLoadedUpdate {};
