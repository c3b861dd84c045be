# Skater colour variants. The pose sources (pose_NN.svg) are drawn in the Original palette; every other
# variant is made by replacing each Original slot colour by the variant's colour of the same slot.
# Slot order: helmet helmet_shade shirt shirt_shade accent pants pants_shade shoes deck deck_graphic wheels
# Variant names are the SkaterType names, in enumeration order (0 Original .. 11 Purple).

set(VORLO_SKATER_TYPES Original Red Yellow White Black DarkBlue Green Orange Pink LightYellow Blue Purple)

set(VORLO_PALETTE_Original    "#1fb5a8;#15877e;#f7f4ea;#d9d4c3;#ef6f3c;#3d5a98;#2c4172;#e94f37;#d9a066;#f07b3f;#fff1c1")
set(VORLO_PALETTE_Red         "#e63946;#b02632;#f25c66;#c7404b;#ffffff;#2b2d42;#1c1e2e;#ffffff;#c1121f;#ffd6a5;#ffffff")
set(VORLO_PALETTE_Yellow      "#ffd23f;#d9ac1c;#ffdc5e;#e0b83a;#2b2d42;#4a4e69;#35384f;#2b2d42;#ffc300;#2b2d42;#2b2d42")
set(VORLO_PALETTE_White       "#ffffff;#d5dae3;#ffffff;#d5dae3;#8ecae6;#c3c9d4;#a3abba;#ffffff;#f1f3f7;#8ecae6;#ffffff")
set(VORLO_PALETTE_Black       "#2e2e35;#1b1b20;#3a3a42;#26262c;#ffd23f;#1f1f24;#141418;#f5f5f5;#26262b;#ffd23f;#ffd23f")
set(VORLO_PALETTE_DarkBlue    "#1d3557;#12233b;#2a4d7d;#1c375c;#a8dadc;#14213d;#0c152a;#a8dadc;#1d3557;#a8dadc;#f1faee")
set(VORLO_PALETTE_Green       "#3fae74;#2b8657;#74c69d;#54a47c;#1b4332;#2d6a4f;#1f4d39;#ffffff;#40916c;#d8f3dc;#d8f3dc")
set(VORLO_PALETTE_Orange      "#f77f00;#c46500;#fb9a3c;#d67a22;#ffffff;#6b4226;#4f301b;#2b2d42;#f77f00;#ffe8cc;#ffe8cc")
set(VORLO_PALETTE_Pink        "#ff5d9e;#d43f7f;#ff99c8;#e07aab;#ffffff;#5e548e;#463e6c;#ff5d9e;#ff70a6;#ffffff;#ffffff")
set(VORLO_PALETTE_LightYellow "#fff1a8;#e3d184;#fff8d2;#e8dca6;#e09f3e;#9e7b58;#7f6145;#e09f3e;#fff1a8;#e09f3e;#ffffff")
set(VORLO_PALETTE_Blue        "#3a86ff;#2767cc;#4cc9f0;#33a6cb;#ffffff;#023e8a;#012a5e;#ffffff;#3a86ff;#ffffff;#4cc9f0")
set(VORLO_PALETTE_Purple      "#7b2cbf;#581f8c;#9d4edd;#7a36b5;#ffd23f;#3c096c;#28054a;#ffd23f;#7b2cbf;#ffd23f;#e0aaff")
