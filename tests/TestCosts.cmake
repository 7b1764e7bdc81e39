# Read by CTest after the test programs' lists: the tests that take longest,
# with their seconds on an idle machine, so that a run with no timings of its
# own yet (a clean clone's) starts them first and the others fill in beside
# them rather than leaving one long test running alone at the end. Later runs
# go by the times CTest keeps (Testing/Temporary/CTestCostData.txt). CTest
# passes over a name no longer in the suite.
set(vrakel_test_costs
    Program.SavedSettingsAndPagesSurviveKillsAtRandomMoments 10
    Flashing.TheStalkersStaticJumpsOffAndKeepsTheFramesBrightnessOn 10
    OpenAlOutputOpenTest.RealDeviceThatGoesIsReopened 7
    WindowScreenshot.TheFlashlightLightsTheMiddleOfTheViewAndSwitchingItOffDarkensIt 5
    LevelScreenshot.TheGlitchLeavesMostOfTheFrameAtHalfAndDrownsItAtFull 5
    ExplorerTest.MovingAPageItHasNotSeenChangesNothingItDoes 5
    LevelScreenshot.TheBeamPeaksAtTheViewCentreOnAWallFromOneToTenMetres 4
    KeyValueStoreDurability.KilledMidSaveLeavesOldOrNewFile 4
    LevelScreenshot.TheFieldOfViewSettingWidensAndNarrowsThePicture 4
    Flashing.ThePoliceLightsSnapOffAndFadeOn 4
    LevelScreenshot.ATrunkInTheBeamStandsOutAtTenAndTwentyMetres 3
    Program.TheReportReadsTheExplorersLines 3
    MatchMixTest.TheStaticWarnsOnlyWhenTheStalkerIsNear 3
    BrightnessShots.TheMenusSliderIsKeptAndBrightensTheLevelAfterARestart 3)
while(vrakel_test_costs)
  list(POP_FRONT vrakel_test_costs name seconds)
  set_tests_properties("${name}" PROPERTIES COST ${seconds})
endwhile()
