// Colour block.
