#pragma once
// Sample data for the screenshots: a small salon with levels, schemes, goods, employees,
// members and customers in the shop.
namespace samples {
void fill();
}
