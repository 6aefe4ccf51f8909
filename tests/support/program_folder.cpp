/*
 * Makes a uniquely named temporary folder with a sprite subfolder and makes it the working
 * directory while the object lives. The destructor moves back to the old directory and deletes the
 * folder. The picture helpers write into sprite under it.
 */
#include "support/program_folder.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace testing_support {

ProgramFolder::ProgramFolder() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "mosaic-test-XXXXXX").string();
  // mkdtemp replaces the X's in the buffer, so pattern then holds the created path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
  std::filesystem::create_directory(path_ / "sprite");
  std::filesystem::current_path(path_);
}

ProgramFolder::~ProgramFolder() {
  // Errors are ignored so the destructor never throws; the old directory is restored before the
  // folder is removed.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ProgramFolder::PlacePicture(const std::filesystem::path& source) const {
  std::filesystem::copy_file(source, PicturePath(), std::filesystem::copy_options::overwrite_existing);
}

void ProgramFolder::PlacePictureBytes(const std::string& bytes) const {
  std::ofstream(PicturePath(), std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace testing_support
