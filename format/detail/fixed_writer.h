// The stream writer for streams of character types other than char and wchar_t: a program that
// writes to such streams includes this header, which compiles the writer there.
#ifndef FIXFMT_FORMAT_DETAIL_FIXED_WRITER_H
#define FIXFMT_FORMAT_DETAIL_FIXED_WRITER_H

#include "../fronts/fixed_writer.h"

#endif  // FIXFMT_FORMAT_DETAIL_FIXED_WRITER_H
