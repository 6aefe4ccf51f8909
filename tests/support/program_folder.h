#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// A fresh temporary folder made the working directory for as long as this
// object lives, standing in for the program's own folder.
class ProgramFolder {
 public:
  ProgramFolder();
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Where the demo looks for its picture: sprite/tavo120.png.
  std::filesystem::path PicturePath() const { return path_ / "sprite" / "tavo120.png"; }
  void PlacePicture(const std::filesystem::path& source) const;
  void PlacePictureBytes(const std::string& bytes) const;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace testing_support
