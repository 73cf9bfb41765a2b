// The end of a stream taken once for a whole read (records/RecordReader.cpp).
#pragma once

#include <cstdio>

namespace vectalo {

// While it lives, the calling thread's record readers of file take its end from here instead of
// asking the stream on every bound they check: the end is taken once (the file must not grow or
// shrink meanwhile, as a display file being opened does not). The position is still the stream's
// own, so code that seeks or reads the stream directly stays in step. Scopes nest; a stream that
// cannot tell its end (a pipe) leaves the readers as they are.
class StreamExtent {
 public:
  explicit StreamExtent(FILE* file);
  ~StreamExtent();
  StreamExtent(const StreamExtent&) = delete;
  StreamExtent& operator=(const StreamExtent&) = delete;

 private:
  FILE* previousFile_;
  long long previousEnd_;
};

}  // namespace vectalo
