/*
 * Checks the global handle table. Handles count from 1 in order of the first request, and asking
 * again returns the same handle. 0 stands for no object, unknown handles give null, and an object
 * that is not an image gives no image. The table keeps its objects alive. The fixture resets the
 * table before and after each test so numbering starts fresh.
 */
#include <gtest/gtest.h>

#include "platform/core/handles.h"
#include "platform/graphics/image.h"

namespace {

using namespace platform;

class HandleTable : public ::testing::Test {
 protected:
  void SetUp() override { ResetHandleTable(); }
  void TearDown() override { ResetHandleTable(); }
};

TEST_F(HandleTable, HandsOutOneTwoThreeInOrderOfFirstUseAndKeepsThem) {
  auto a = CreateImage(1, 1);
  auto b = CreateImage(1, 1);
  auto c = CreateImage(1, 1);
  // b is asked for first, so it gets 1 even though a was created earlier.
  EXPECT_EQ(HandleFromObject(b), 1);
  EXPECT_EQ(HandleFromObject(a), 2);
  EXPECT_EQ(HandleFromObject(b), 1);
  EXPECT_EQ(HandleFromObject(c), 3);
  EXPECT_EQ(HandleToObject(1), b);
  EXPECT_EQ(HandleToObject(2), a);
  EXPECT_EQ(ImageFromHandle(3), c);
}

TEST_F(HandleTable, NoObjectIsZeroAndUnknownHandlesNameNothing) {
  EXPECT_EQ(HandleFromObject(nullptr), 0);
  // After this only handle 1 exists, so 2 and the other values must give null.
  HandleFromObject(CreateImage(1, 1));
  for (std::int32_t handle : {0, -1, 2, 1000, INT32_MIN, INT32_MAX})
    EXPECT_EQ(HandleToObject(handle), nullptr) << handle;
}

TEST_F(HandleTable, AnObjectThatIsNotAnImageGivesNoImage) {
  const std::int32_t handle = HandleFromObject(std::make_shared<TPixmap>(1, 1, PixelFormat::I8));
  EXPECT_NE(HandleToObject(handle), nullptr);
  EXPECT_EQ(ImageFromHandle(handle), nullptr);
}

// The local shared_ptr dies at the end of the block; the weak_ptr stays valid only because the
// table holds a reference.
TEST_F(HandleTable, AHandleKeepsItsObjectAlive) {
  std::weak_ptr<TImage> watch;
  {
    auto image = CreateImage(2, 2);
    watch = image;
    HandleFromObject(image);
  }
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(ImageFromHandle(1), watch.lock());
}

}  // namespace
