// The PenApp fields of a program that draws a display copy of the path in place of the path: a
// program's program_state.h puts these into its own field macros. Kept apart from
// display_copy.h because program_state.h is read in the middle of PenApp's declaration.
#pragma once

// The fill colour of the display copy, each channel 0 to 1, drifting toward the program's target.
#define PEN_FILL_COLOUR_FIELDS \
    float fillRed;             \
    float fillGreen;           \
    float fillBlue;

// The display copy: entry i is what the frame draws for model node i. Entries at or beyond the
// drawn count are left alone and keep their values until a node placed there seeds them again.
#define PEN_DISPLAY_COPY_FIELDS PathNode displayNodes[kMaxNodes];
