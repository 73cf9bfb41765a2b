// Yarrick: areas of jurisdiction. An area value is a 32-bit mask of areas (area n is bit n - 1),
// as the model's area columns and the bulletin board's records hold it; 0 lies in no area.
// A user's assignment for a right letter ("S" set values, "C" control, "M" maintenance,
// "D" display) is the areas of the user's role for that letter joined with the user's own
// additions (kvuser role areas / user areas).
#pragma once

// The size of an assignment block.
#define AOJ_BLOCK_SIZE 128

// Fills block (AOJ_BLOCK_SIZE bytes) with the logged-in user's assignment for the right letter.
// flags: 0. Returns 1; 0 with nobody logged in, a locked workstation, an unknown letter or before
// RBAC_Initialize, the block then being zero-filled. Blocks are equal byte for byte exactly when the
// assignments are equal: "AOJ1", the letter, three zero bytes, the mask (little-endian), zeros.
int AOJ_GetAssignment(int flags, void* block, const char* right);

// Non-zero when the area value shares an area with the assignment in block; 0 for a value of 0,
// an empty assignment or a block that AOJ_GetAssignment did not fill.
int AOJ_Validate(int areaValue, const void* block);
