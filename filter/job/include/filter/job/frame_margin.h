#pragma once
// The gap between an N-up cell's frame and what is drawn inside it.

namespace filter::job {

// 10, 20 or 40 dots at 300, 600 or 1200 dpi; 10 at any other resolution.
double frameMargin(double dpi);

}  // namespace filter::job
