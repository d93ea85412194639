#pragma once
// CGRect: a rectangle of origin and size in points, as the devices pass the
// page to the set-up commands.

struct CGPoint {
    double x = 0;
    double y = 0;
};

struct CGSize {
    double width = 0;
    double height = 0;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
};
