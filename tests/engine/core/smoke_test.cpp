/*
 * Steps the runtime by a single frame without a test world and passes if the call returns
 * normally.
 */
#include <gtest/gtest.h>
#include "engine/core/Runtime.h"
TEST(Smoke, Frame) { engine::Runtime::Get().Step(1.f/60); SUCCEED(); }
