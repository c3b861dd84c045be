# Clip names written by vorlo-synth into <asset dir>/audio/<name>.ogg (the asset build lists its outputs from here).
set(VORLO_AUDIO_CLIPS
  click buy win lose product jump_move skate crash coin_tick error wheel_tick finish
  music_menu music_game_1 music_game_2 music_game_3)
