#pragma once
// The animation folder's part of the program start: the group operations of phases and cars, and
// the kinds it makes. The program and every test main call it once.

namespace qvx {

void RegisterAnimationKinds();

} // namespace qvx
