/*
 * Holds the stock colour rows, ended by a closing row that the lookup never hands out, with the
 * row count checked against the array at compile time.
 */
#include "styles/stockcolors.h"

const StockColor gStockColors[] = {
	{ "Light Blue", 0.31, 0.6, 1 },
	{ "Red", 1, 0, 0 },
	{ "Green", 0.31, 1, 0.31 },
	{ "Blue", 0, 0, 1 },
	{ "Yellow", 1, 1, 0.31 },
	{ "Magenta", 1, 0.31, 1 },
	{ "Cyan", 0, 1, 1 },
	{ "Gray", 0.5, 0.5, 0.5 },
	{ "Black", 0, 0, 0 },
	{ "Orange", 1, 0.4, 0 },
	{ "Dark Green", 0, 0.33, 0 },
	{ "Teal", 0, 0.6, 0.6 },
	{ "Tan", 0.8, 0.6, 0.4 },
	{ "Brown", 0.6, 0.2, 0 },
	{ "Violet", 0.6, 0.2, 1 },
	{ "Gold", 1, 0.6, 0 },
	{ "Dark Blue", 0, 0, 0.53 },
	{ "Pink", 1, 0.6, 0.8 },
	{ "Lavender", 0.6, 0.6, 1 },
	{ "Brick Red", 0.6, 0, 0 },
	{ "Olive Green", 0.4, 0.4, 0 },
	{ "Peach", 1, 0.6, 0.6 },
	{ "Burgundy", 0.6, 0, 0.2 },
	{ "Grass Green", 0.6, 0.8, 0 },
	{ "Ochre", 0.6, 0.4, 0 },
	{ "Purple", 0.4, 0, 0.4 },
	{ "Light Gray", 0.73, 0.73, 0.73 },
	{ "Charcoal", 0.67, 0.64, 0.71 },
	{ "Grid Blue", 0.48, 0.73, 0.85 },
	{ "Grid Orange", 1, 0.71, 0.42 },
	{ "Fiesta", 0.97, 0.35, 0.42 },
	{ "Light Olive", 0.55, 0.65, 0.42 },
	{ "Lipstick", 0.81, 0.51, 0.71 },
	{ "Cute Teal", 0.51, 0.81, 0.76 },
	{ "Sulphur", 0.81, 0.81, 0.51 },
	{ "Grid Green", 0.61, 0.87, 0.61 },
	{ "White", 1, 1, 1 },
	{ "0", 0, 0, 0 },
};

// Leaves out the closing row, so the last valid index is 36, "White". Adding a row means raising
// both this number and the 38 below.
const int gNumStockColors = 37;

static_assert(sizeof gStockColors / sizeof gStockColors[0] == 38, "37 colours and the closing row");

const StockColor& stock_color(long index)
{
	// Index 36 gives "White", while 37 and -1 both give "Light Blue".
	return gStockColors[index < 0 || index >= gNumStockColors ? 0 : index];
}
