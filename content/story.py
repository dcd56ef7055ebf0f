"""The words of the demo games: titles, level texts, the information pages.

Text box lines hold at most 25 characters (4 lines at most); information
page lines at most 33 (16 lines a page). The generator checks both.
"""

# --- the four-level game ----------------------------------------------------

# The list is sorted by title: the tour first, then the quick games by
# difficulty.
BIG_CODE, BIG_TITLE = "TOUR", "Grand Tour"

BIG_INFO = [
    "THE GRAND TOUR",
    "",
    "Ten places to explore, from a",
    "farm to a coral reef, each with",
    "twenty things hidden in plain",
    "sight.",
    "",
    "Every picture is played four",
    "times. Level 1 names the things,",
    "level 2 describes them, level 3",
    "gives hints and level 4 asks",
    "riddles.",
    "",
    "From the fourth picture on, a",
    "finished picture wins a pin.",
    "Have a good trip!",
]

BIG_INTRO = {
    0: {"intro": ["Welcome to the", "Snap-Hit Grand Tour!", "Ten places to visit,", "four levels in each."],
        "closing": ["Click on the thing that", "each clue names before", "the marker on the right", "reaches the bottom."]},
}

# Screen titles, shown as the first line of level 1's intro.
SCREEN_TITLES = {
    "farm": "Down on the farm",
    "beach": "A day at the beach",
    "kitchen": "In the kitchen",
    "street": "Main Street",
    "garden": "The back garden",
    "toyshop": "The toy shop",
    "night": "Under the stars",
    "reef": "The coral reef",
    "living": "The living room",
    "winter": "A winter's day",
    "safari": "On safari",
    "market": "The market stall",
    "party": "The party",
    "sports": "The sports day",
}

LEVEL_INTROS = [
    ["Level 1:", "name the things you see"],
    ["Level 2:", "what is described?"],
    ["Level 3:", "follow the hints"],
    ["Level 4:", "solve the riddles"],
]

# Closing texts: praise that fits the kind of clue just played (taken in
# turn, so that it varies), then where the game goes next. The texts show
# however the level went, so none of them claims every clue was found.
LEVEL_KINDS = ["named", "described", "hinted", "riddle"]
PRAISE = {
    "named": [["Well spotted!"], ["Sharp eyes!"], ["Eagle eyes!"], ["Quick as a flash!"]],
    "described": [["Nicely done!"], ["Great work!"], ["Top marks!"], ["Splendid!"]],
    "hinted": [["Clever thinking!"], ["Well reasoned!"], ["Good detective work!"]],
    "riddle": [["Brilliant!", "A riddle master."], ["Puzzled it out!"], ["Superb!"]],
}
NEXT_LEVEL = "On to the next level."
NEXT_PICTURE = "On to the next picture."

BIG_FINAL_CLOSING = ["The tour is over.", "Thank you for coming!"]

# --- the four one-level games -----------------------------------------------

QUICK_FINAL_CLOSING = ["That was quick!", "Well played."]

QUICK_GAMES = [
    ("QEASY", "Quick 1: Easy"),
    ("QMED", "Quick 2: Medium"),
    ("QHARD", "Quick 3: Hard"),
    ("QXPRT", "Quick 4: Expert"),
]

QUICK_INFO = [
    "QUICK SNAP",
    "",
    "Four short games on the same",
    "four pictures: a safari, a",
    "market stall, a party and a",
    "sports day.",
    "",
    "Easy names the things, Medium",
    "describes them, Hard gives",
    "hints and Expert asks riddles.",
    "",
    "Finish all four pictures and",
    "your score is raised to what a",
    "full-length game would give.",
    "",
    "Ready, steady, snap!",
]

# --- information pages 2 to 4 ----------------------------------------------

PAGES = [
    [
        "HOW TO PLAY",
        "",
        "Each screen shows a picture. A",
        "clue appears in the box under",
        "it: one to three lines about",
        "something in the picture.",
        "",
        "Move the magnifying glass onto",
        "that thing and click the left",
        "mouse button.",
        "",
        "A marker slides down the track",
        "on the right. Find the thing",
        "before the marker stops. Each",
        "level asks five clues; click to",
        "go on between levels.",
    ],
    [
        "PINS, CAM AND PAUSING",
        "",
        "You start with three pins.",
        "Three misses on a clue, or a",
        "marker that runs out, lose the",
        "clue and a pin. With no pins",
        "left the game is over.",
        "",
        "CAM pulls the pointer towards",
        "the answer once the marker has",
        "run a while. A CAM hit scores",
        "a little less.",
        "",
        "Push the pointer into the lower",
        "right corner of the picture to",
        "pause. Escape asks to quit.",
    ],
    [
        "SCORING",
        "",
        "A hit scores more the quicker",
        "it is and the fewer misses went",
        "before it. The dials show your",
        "speed and your skill.",
        "",
        "At the end every picture played",
        "and every pin left pay a bonus.",
        "Short games finished in full",
        "are raised to full length.",
        "",
        "Good scores enter three tables:",
        "today's, the game's and the",
        "all-time best. Type your name",
        "(up to 7 letters) to sign.",
    ],
]
