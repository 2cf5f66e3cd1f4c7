// FreeImage decodes PNG files with libpng but drops every warning libpng gives, among them
// those that tell of image data lost once the rows are made: the image data's zlib stream
// damaged after them, or ending without its check being met. This library stands in for
// libpng's png_create_read_struct (the dynamic linker binds FreeImage's call to the
// program's own definition, which a TPngDataWarnings brings into the program): while a
// TPngDataWarnings lives on a thread, each read struct made on it gets a warning handler
// that counts those warnings and passes every warning on to the handler asked for; at any
// other time the call goes to libpng unchanged.
#pragma once

class TPngDataWarnings {
 public:
  TPngDataWarnings();
  ~TPngDataWarnings();
  TPngDataWarnings(const TPngDataWarnings&) = delete;
  TPngDataWarnings& operator=(const TPngDataWarnings&) = delete;

  // The warnings that told of lost image data since this was made.
  int Count() const { return count_; }

 private:
  int count_ = 0;
  int* outer_;
};
