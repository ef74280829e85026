#pragma once

/** Which signal is the ghost when both could be. The value is what the processor's atomic and
    the "Display" tree hold. */
enum ReferenceSource : int
{
    referenceSourceSidechain = 0,
    referenceSourceFile = 1
};
